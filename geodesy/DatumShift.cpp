// Seven-parameter similarity (Helmert) transformation between HTRS07 and EGSA-87, small-angle form.
//
// The rotation matrix is the first-order (small-angle) one of the coordinate-frame rotation convention (IOGP
// Guidance Note 7-2, the geodetic guidance of the EPSG dataset), with the scale on the diagonal only and the
// rotation terms left unscaled. The way back is the same formula with every parameter's sign reversed, not
// the exact inverse matrix, so forward then back leaves a residue of a few tenths of a millimetre. Terms are
// summed in the order written below.
//
// Symbols: tX, tY, tZ translations (metres), s diagonal scale, rX, rY, rZ rotations (radians).
#include "geodesy/DatumShift.h"

namespace hte::geodesy {

Cartesian Shift(const HelmertParameters& p, double X, double Y, double Z) {
    Cartesian c;
    c.X = p.tX + p.s * X + p.rZ * Y - p.rY * Z;
    c.Y = p.tY - p.rZ * X + p.s * Y + p.rX * Z;
    c.Z = p.tZ + p.rY * X - p.rX * Y + p.s * Z;
    return c;
}

} // namespace hte::geodesy
