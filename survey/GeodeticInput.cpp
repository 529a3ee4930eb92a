/*
 * Reads latitude, longitude and height fields into a point, then turns such a point into the three
 * texts of a window command. ReadGeodeticPoint reports a bad field through fields.Error, while the
 * two conversions fail only through NonFinite. IsAngleOrNumber is the looser test, used while the
 * fields of a record are still being picked.
 */
#include "survey/GeodeticInput.h"

#include "base/Finite.h"
#include "base/NumberText.h"
#include "base/ShortestText.h"
#include "engine/Conversion.h"
#include "geodesy/Constants.h"
#include "geodesy/Geodetic.h"
#include "geodesy/TransverseMercator.h"
#include "survey/AngleText.h"

#include <charconv>
#include <cmath>

namespace hte::survey {

using namespace hte::base;
using namespace hte::engine;

using namespace hte::geodesy;

bool ReadGeodeticPoint(PointFields& fields, bool decimalComma, GeodeticPoint& point) {
    const AngleResult lat = ParseAngle(fields.Values[0], Axis::Latitude, decimalComma);
    // After a bad latitude the longitude is not parsed. The empty result in its place is never
    // looked at, since bad then refers to lat, so the first fault is the one reported.
    const AngleResult lon =
        lat.Ok() ? ParseAngle(fields.Values[1], Axis::Longitude, decimalComma) : AngleResult{};
    const AngleResult& bad = lat.Ok() ? lon : lat;
    if (!bad.Ok()) {
        fields.Ok = false;
        fields.Error = "field " + std::to_string(fields.FieldNumbers[lat.Ok() ? 1 : 0]) + ": " + bad.Reason;
        return false;
    }
    point.LatDegrees = lat.Degrees;
    point.LonDegrees = lon.Degrees;
    point.Height = 0.0;
    if (!fields.TwoD) {
        // By now the angles are already stored in point, so after a false return its contents must
        // not be used.
        if (!ReadValueNumber(fields, 2, decimalComma, point.Height)) {
            return false;
        }
    }
    return true;
}

bool IsAngleOrNumber(std::string_view field, bool decimalComma) {
    // An angle with a fault of its own (91 degrees of latitude, 60 minutes) still counts, so that the record
    // is read as a point and refused with that fault, not for its shape.
    auto angleShaped = [&](Axis axis) {
        const AngleError error = ParseAngle(field, axis, decimalComma).Error;
        return error != AngleError::NotAnAngle && error != AngleError::Empty;
    };
    // The field's place in the record is not known here, so an angle that fits either axis is
    // enough.
    return ReadFieldNumber(field, decimalComma).has_value() || angleShaped(Axis::Latitude) ||
           angleShaped(Axis::Longitude);
}

double RadiansOf(double degrees) {
    return degrees * Pi / 180.0;
}

CommandTexts Geo07ToXyz07(double latDegrees, double lonDegrees, double height) {
    CommandTexts out;
    std::array<double, 3> x{};
    if (!GeodeticCommandInput(InputForm::Geo07, latDegrees, lonDegrees, height, x)) {
        out.NonFinite = true;
        return out;
    }
    out.Texts = {FormatNumber(x[0], Pattern::Coordinate), FormatNumber(x[1], Pattern::Coordinate),
                 FormatNumber(x[2], Pattern::Coordinate)};
    return out;
}

CommandTexts Geo87ToTm87(double latDegrees, double lonDegrees, double height) {
    CommandTexts out;
    std::array<double, 3> tm{};
    if (!GeodeticCommandInput(InputForm::Geo87, latDegrees, lonDegrees, height, tm)) {
        out.NonFinite = true;
        return out;
    }
    // The height is written from the argument, not from tm[2], so it does not get the millimetre
    // rounding of E and N.
    out.Texts = {FormatNumber(tm[0], Pattern::Coordinate), FormatNumber(tm[1], Pattern::Coordinate),
                 ShortestText(height)};
    return out;
}

} // namespace hte::survey
