/*
 * Builds the spatial reference for a coordinate form, judges whether a layer's own reference can
 * hold that form, and gathers GDAL's messages. The judging runs from coarse to fine: kind of
 * system, ellipsoid, projection parameters, then datum, and the first mismatch supplies the
 * returned sentence. A datum name that tells nothing is let through, so that vaguely described
 * layers stay usable. Message collection works through a process-wide GDAL handler: text and
 * warnings sit in the collecting object under a mutex, while the failure count belongs to each
 * thread.
 */
#include "gis/LayerFormats.h"

#include "engine/Forms.h"
#include "render/Tm07Wkt.h"
#include "survey/AsciiCase.h"

#include <cpl_error.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace hte::gis {

using namespace hte::engine;

using namespace hte::render;

namespace {

// The name of a layer form as --from gives it, and what its coordinates are, for messages.
struct FormText {
    std::string_view Name;
    const char* Words;
};
FormText TextOf(InputForm form) {
    switch (form) {
    case InputForm::Tm07:
        return {FormOf(form).Name, "projected TM07 E, N"};
    case InputForm::Tm87:
        return {FormOf(form).Name, "projected TM87 E, N"};
    case InputForm::Geo07:
        return {FormOf(form).Name, "HTRS07 latitude and longitude"};
    case InputForm::Geo87:
        return {FormOf(form).Name, "EGSA-87 latitude and longitude"};
    case InputForm::Xyz07:
        break;
    }
    return {FormOf(InputForm::Xyz07).Name, "HTRS07 X, Y, Z"};
}

// Which of the two frames a datum name belongs to: 87 for EGSA-87 (GGRS87), 7 for HTRS07 and the frames
// within a metre of it (ETRS89, WGS 84), 0 when the name says neither.
int FrameOfDatum(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    std::string lower = survey::AsciiLowered(name);
    // A datum that GDAL names after its shift to WGS 84 ("Unknown based on GRS80 ellipsoid using
    // towgs84=-199.87,74.79,246.62,0,0,0,0", as a .prj spells it with '_'): EPSG:1272's shift is GGRS87's.
    if (const std::size_t shift = lower.find("towgs84"); shift != std::string::npos) {
        // Skips the seven letters of "towgs84". With '_' turned into ',', a name ending in
        // "towgs84__199_87_74_79_246_62" leaves ",,199,87,74,79,246,62", which the second pattern
        // finds; the first finds the ordinary spelling.
        std::string numbers = lower.substr(shift + 7);
        std::replace(numbers.begin(), numbers.end(), '_', ',');
        if (numbers.find("-199.87,74.79,246.62") != std::string::npos ||
            numbers.find(",199,87,74,79,246,62") != std::string::npos) {
            return 87;
        }
        // The key itself contains "wgs", which the search below would take for frame 7. What
        // stands before it is still searched.
        lower.erase(shift); // "towgs84" says nothing of the frame itself
    }
    if (lower.find("1987") != std::string::npos || lower.find("ggrs") != std::string::npos ||
        lower.find("egsa") != std::string::npos) {
        return 87;
    }
    if (lower.find("htrs") != std::string::npos || lower.find("etrs") != std::string::npos ||
        lower.find("etrf") != std::string::npos || lower.find("european_terrestrial") != std::string::npos ||
        lower.find("european terrestrial") != std::string::npos || lower.find("wgs") != std::string::npos ||
        lower.find("world_geodetic_system_1984") != std::string::npos ||
        lower.find("world geodetic system 1984") != std::string::npos) {
        return 7;
    }
    return 0;
}

// The tolerance is relative above 1 and absolute below: about 6 mm for the semi-major axis
// 6378137, but 1e-9 for an expected 0, where a relative one would shrink to nothing.
bool Near(double value, double expected) {
    return std::fabs(value - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

} // namespace

// Returns nullptr for Xyz07 and whenever GDAL cannot import the definition, so callers must test
// the result. The wgs84 flag changes only Geo07.
std::unique_ptr<OGRSpatialReference> FormSpatialReference(InputForm form, bool wgs84) {
    auto srs = std::make_unique<OGRSpatialReference>();
    OGRErr result = OGRERR_NONE;
    switch (form) {
    case InputForm::Tm07:
        result = srs->importFromWkt(Tm07Wkt().c_str());
        break;
    case InputForm::Tm87:
        result = srs->importFromEPSG(2100);
        break;
    case InputForm::Geo07:
        result = srs->importFromEPSG(wgs84 ? 4326 : 4258);
        break;
    case InputForm::Geo87:
        result = srs->importFromEPSG(4121);
        break;
    case InputForm::Xyz07:
        result = OGRERR_FAILURE;
        break;
    }
    if (result != OGRERR_NONE) {
        return nullptr;
    }
    // EPSG defines its geographic systems latitude first; without this GDAL would read x as
    // latitude.
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

std::string SpatialReferenceProblem(const OGRSpatialReference& srs, InputForm form) {
    const char* name = srs.GetName();
    const std::string described = name != nullptr && *name != '\0' ? std::string(" (") + name + ")" : "";
    const std::string takes =
        std::string(", but --from ") + std::string(TextOf(form).Name) + " takes " + TextOf(form).Words;
    // Xyz07 would count as projected here, since IsGeographic is false for it too.
    const bool wantProjected = !IsGeographic(form);
    if (srs.IsGeocentric() || srs.IsVertical() || srs.IsLocal()) {
        return "its spatial reference" + described + " is not a projected or geographic system" + takes;
    }
    if (wantProjected != (srs.IsProjected() != 0)) {
        return std::string("its spatial reference") + described + " is " +
               (srs.IsProjected() ? "projected" : "geographic") + takes;
    }
    OGRErr error = OGRERR_NONE;
    const double a = srs.GetSemiMajor(&error);
    // The ellipsoid is compared only if GDAL could read it. WGS 84's inverse flattening,
    // 298.257223563, is about 1.5e-6 from GRS80's and passes the 1e-5 limit.
    const double inverse = srs.GetInvFlattening(&error);
    // GRS80 and the WGS 84 ellipsoid differ by 0.1 mm in the semi-minor axis.
    if (error == OGRERR_NONE && (!Near(a, 6378137.0) || std::fabs(inverse - 298.257222101) > 1e-5)) {
        return "its spatial reference" + described + " is on another ellipsoid than GRS80" + takes;
    }
    int frame = FrameOfDatum(srs.GetAttrValue("DATUM"));
    // GGRS87 as it is usually written: GRS80 with EPSG:1272's shift to WGS 84.
    if (double shift[7] = {}; srs.GetTOWGS84(shift, 7) == OGRERR_NONE && Near(shift[0], -199.87) &&
                              Near(shift[1], 74.79) && Near(shift[2], 246.62)) {
        // The shift outranks the datum's name: even a name that gave 0 or 7 becomes 87. Only the
        // three translations are compared.
        frame = 87;
    }
    const int wanted = form == InputForm::Tm87 || form == InputForm::Geo87 ? 87 : 7;
    if (wantProjected) {
        const char* method = srs.GetAttrValue("PROJECTION");
        if (method == nullptr || !survey::SameIgnoringAsciiCase(method, "transverse_mercator")) {
            return "its spatial reference" + described + " is not a Transverse Mercator projection" + takes;
        }
        // Of the parameters tested here, the false northing alone separates TM07 from TM87, so it
        // gets its own test and message after the shared ones.
        const double falseNorthing = form == InputForm::Tm07 ? -2000000.0 : 0.0;
        // The defaults decide what a missing parameter means: an absent meridian, scale or false
        // easting fails the comparison, while an absent latitude of origin counts as the equator
        // and passes.
        if (!Near(srs.GetProjParm(SRS_PP_CENTRAL_MERIDIAN, 0.0), 24.0) ||
            !Near(srs.GetProjParm(SRS_PP_SCALE_FACTOR, 1.0), 0.9996) ||
            !Near(srs.GetProjParm(SRS_PP_FALSE_EASTING, 0.0), 500000.0) ||
            !Near(srs.GetProjParm(SRS_PP_LATITUDE_OF_ORIGIN, 0.0), 0.0) || !Near(srs.GetLinearUnits(), 1.0)) {
            return "its spatial reference" + described +
                   " is not Transverse Mercator at 24 degrees east, scale 0.9996, false easting 500000 m in "
                   "metres" +
                   takes;
        }
        const double northing = srs.GetProjParm(SRS_PP_FALSE_NORTHING, 0.0);
        if (!Near(northing, falseNorthing)) {
            // Names the other grid when the value is recognised: with --from tm07, a layer whose
            // northing is 0 is reported as having that of TM87.
            const std::string which = Near(northing, 0.0)          ? "of TM87 (0 m)"
                                      : Near(northing, -2000000.0) ? "of TM07 (-2000000 m)"
                                                                   : std::to_string(northing) + " m";
            return "its spatial reference" + described + " has the false northing " + which + takes;
        }
    }
    // Geographic forms come here straight from the ellipsoid test. A WGS 84 layer gives frame 7:
    // it passes for geo07, but geo87 wants 87 and refuses it. Frame 0 passes for either.
    if (frame != 0 && frame != wanted) {
        return "its spatial reference" + described + " is on the datum " + srs.GetAttrValue("DATUM") +
               " of " + (frame == 87 ? "EGSA-87" : "HTRS07 / ETRS89") + takes;
    }
    return {};
}

namespace {
// Shared by all GdalMessages objects on a thread and never reset, so only the difference between
// two readings means anything.
thread_local std::uint64_t ThreadFailures = 0;
} // namespace

// The handler is the process's own, not a thread's: the converter's rows may reach the layer from any of
// its threads, one at a time.
GdalMessages::GdalMessages() : previous_(CPLSetErrorHandlerEx(&GdalMessages::Handler, this)) {}

// Puts back the handler found at construction, so objects whose lives overlap must end in reverse
// order.
GdalMessages::~GdalMessages() {
    CPLSetErrorHandler(previous_);
}

void GdalMessages::Handler(CPLErr level, CPLErrorNum, const char* text) {
    auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
    if (self == nullptr || text == nullptr) {
        return;
    }
    if (level >= CE_Failure) {
        // Counted before the lock, which a thread's own counter does not need.
        ++ThreadFailures;
    }
    const std::lock_guard lock(self->mutex_);
    if (level >= CE_Failure) {
        // Only the latest failure is kept, whichever thread raised it.
        self->lastFailure_ = text;
    } else if (level == CE_Warning &&
               std::find(self->warnings_.begin(), self->warnings_.end(), text) == self->warnings_.end()) {
        self->warnings_.emplace_back(text);
    }
}

// LayerOutput::Failure cuts GDAL's text back out at what.size() + 2, so the separator must stay
// two characters long.
std::string GdalMessages::Failure(const std::string& what) const {
    const std::lock_guard lock(mutex_);
    return lastFailure_.empty() ? what : what + ": " + lastFailure_;
}

// Compare readings taken on the same thread, as LayerOutput::CheckWritten does around closing the
// dataset.
std::uint64_t GdalMessages::Failures() const {
    return ThreadFailures;
}

std::vector<std::string> GdalMessages::TakeWarnings() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    // Emptying the list also restarts the duplicate check: a warning already taken is listed again
    // if GDAL repeats it.
    taken.swap(warnings_);
    return taken;
}

} // namespace hte::gis
