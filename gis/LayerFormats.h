// The spatial reference of each layer form, the test of an input layer's spatial reference against --from,
// and GDAL's messages collected for ours.
#pragma once

#include "gis/LayerForms.h"

#include <ogr_spatialref.h>

#include <cpl_error.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hte::gis {

// The spatial reference written for a form: EPSG:2100 (tm87), the TM07 well-known text (tm07), EPSG:4258
// (geo07, ETRS89, of which HTRS07 is the Greek realisation), EPSG:4121 (geo87); longitude before latitude
// in the geometry. For the formats fixed to WGS 84 (KML, GPX) EPSG:4326, which geo07 is taken as.
std::unique_ptr<OGRSpatialReference> FormSpatialReference(engine::InputForm form, bool wgs84);

// Empty when a layer's spatial reference can hold coordinates of the form (or says too little to tell);
// else why it is clearly another system ("it is geographic (WGS 84), but --from tm87 takes projected TM87
// E, N").
std::string SpatialReferenceProblem(const OGRSpatialReference& srs, engine::InputForm form);

// GDAL's messages while one object lives: failures kept for the reason of a failed call, warnings for the
// user; nothing printed by GDAL itself.
class GdalMessages {
public:
    GdalMessages();
    ~GdalMessages();
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    // The last failure's text, or what when there is none; "what: text" otherwise.
    std::string Failure(const std::string& what) const;
    // The failures that GDAL has reported on the calling thread so far (the reader's own, not those of the
    // threads that convert).
    std::uint64_t Failures() const;
    // The warnings since the last call, each once.
    std::vector<std::string> TakeWarnings();

private:
    static void Handler(CPLErr level, CPLErrorNum number, const char* text);
    CPLErrorHandler previous_;
    mutable std::mutex mutex_;
    std::string lastFailure_;
    std::vector<std::string> warnings_;
};

} // namespace hte::gis
