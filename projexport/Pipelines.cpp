/*
 * Composes PROJ pipeline strings from a few shared pieces. Chain joins two projections through a
 * seven-parameter shift, and the public functions put a tinshift or gridshift step before or after
 * it, since the correction is defined in TM07. Every piece is bare step text joined by spaces, and
 * Pipeline puts the single +proj=pipeline in front at the end.
 */
#include "projexport/Pipelines.h"

namespace hte::projexport {

namespace {

const char* const Tmerc = "+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +ellps=GRS80";
// The model's shift HTRS07 -> EGSA-87 in the coordinate-frame convention (translations in metres, rotations
// in arcseconds, scale in ppm), and its first-order inverse, every sign reversed.
const char* const ShiftForward =
    "+proj=helmert +x=203.437 +y=-73.461 +z=-243.594 +rx=-0.170 +ry=-0.060 +rz=-0.151 +s=-0.294 "
    "+convention=coordinate_frame";
// Must change together with ShiftForward: each number here is the same one with its sign reversed.
const char* const ShiftBackward =
    "+proj=helmert +x=-203.437 +y=73.461 +z=243.594 +rx=0.170 +ry=0.060 +rz=0.151 +s=0.294 "
    "+convention=coordinate_frame";

// Runs from inverse, so metres become longitude and latitude in radians, as cart needs. With
// keepHeights, push saves the height before cart and pop restores it after the shift, because the
// Helmert step would otherwise alter it.
std::string Chain(const std::string& from, const char* shift, const std::string& to, bool keepHeights) {
    std::string s = "+step +inv " + from;
    if (keepHeights) {
        s += " +step +proj=push +v_3";
    }
    s += " +step +proj=cart +ellps=GRS80 +step ";
    s += shift;
    s += " +step +inv +proj=cart +ellps=GRS80";
    if (keepHeights) {
        s += " +step +proj=pop +v_3";
    }
    return s + " +step " + to;
}

} // namespace

std::string Tm07Step() {
    return std::string(Tmerc) + " +y_0=-2000000";
}

std::string Tm87Step() {
    return std::string(Tmerc) + " +y_0=0";
}

std::string ForwardChain(bool keepHeights) {
    return Chain(Tm07Step(), ShiftForward, Tm87Step(), keepHeights);
}

std::string BackwardChain(bool keepHeights) {
    return Chain(Tm87Step(), ShiftBackward, Tm07Step(), keepHeights);
}

std::string Pipeline(const std::string& steps) {
    return "+proj=pipeline " + steps;
}

std::string ForwardPipeline(bool keepHeights) {
    return Pipeline(std::string("+step +proj=tinshift +file=") + TinshiftFile + " " +
                    ForwardChain(keepHeights));
}

std::string BackwardPipeline(bool keepHeights) {
    return Pipeline(BackwardChain(keepHeights) + " +step +proj=tinshift +file=" + Tinshift87File);
}

std::string GridshiftPipeline() {
    return Pipeline(std::string("+step +proj=gridshift +grids=") + GridshiftFile + " " + ForwardChain(false));
}

std::string GeoForwardPipeline(bool split) {
    // Latitude, longitude input is swapped to longitude, latitude and turned into radians before
    // tmerc; the tinshift then works on TM07 metres.
    return Pipeline("+step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                    Tm07Step() + " +step +proj=tinshift +file=" + TinshiftGeoFile +
                    (split ? std::string(" +step +proj=tinshift +file=") + TinshiftGeo2File : std::string()) +
                    " " + ForwardChain(false));
}

std::string GeoBackwardPipeline(bool split) {
    // The backward chain ends in uncorrected TM07, where the tinshift applies; the final steps
    // undo the projection, the unit and the axis order, the reverse of the start of
    // GeoForwardPipeline.
    return Pipeline(
        BackwardChain(false) + " +step +proj=tinshift +file=" + Tinshift87GeoFile +
        (split ? std::string(" +step +proj=tinshift +file=") + Tinshift87Geo2File : std::string()) +
        " +step +inv " + Tm07Step() +
        " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1");
}

} // namespace hte::projexport
