#!/usr/bin/env python3
"""The figures that docs/formulas.md, docs/examples.md and their Greek versions quote, computed afresh.

The program's formulas are transcribed here in plain double precision (the same series, the same shortened
pi, the same order of the Helmert terms), and measured against exact references computed with mpmath:

- exact Transverse Mercator: the Krueger series in the third flattening n to order n^6 (Karney 2011), which
  agrees with the exact projection to well under a micrometre within 6 degrees of the central meridian;
- the exact inverse of the Helmert shift: X = R^-1 (X' - T);
- the exact latitude of Cartesian coordinates: Bowring's formula iterated to convergence.

Usage: teaching-figures.py GRID [--check]
  GRID     the synthetic demonstration grid (build/release/data/synthetic-demo-grid.dne)
  --check  compare every figure with the value the documents print and exit 1 on any difference
"""
import math
import struct
import sys

import mpmath

# ---- The program's constants and formulas, in doubles -------------------------------------------------------
PI = 3.1415926535898  # the shortened pi of the transformation model, on purpose
a = 6378137.0
b = 6356752.314140356
f = 0.003352810681182319
e2 = 0.006705621362364638 - f * f
ep2 = (a * a - b * b) / (b * b)
k0 = 0.9996
lam0 = 75.3982236861552 / 180.0
FE = 500000.0

FWD = dict(t=(203.437, -73.461, -243.594), s=0.999999706,
           r=(-8.241832578862131e-07, -2.9088820866572225e-07, -7.320686584754009e-07))
INV = dict(t=(-203.437, 73.461, 243.594), s=1.000000294,
           r=(8.241832578862131e-07, 2.9088820866572225e-07, 7.320686584754009e-07))


def shift(p, X, Y, Z):
    tX, tY, tZ = p["t"]
    rX, rY, rZ = p["r"]
    s = p["s"]
    return (tX + s * X + rZ * Y - rY * Z, tY - rZ * X + s * Y + rX * Z, tZ + rY * X - rX * Y + s * Z)


def exact_inverse(X, Y, Z):
    """X = R^-1 (X' - T) of the forward shift, in 40 digits."""
    tX, tY, tZ = FWD["t"]
    rX, rY, rZ = FWD["r"]
    s = FWD["s"]
    mpmath.mp.dps = 40
    R = mpmath.matrix([[s, rZ, -rY], [-rZ, s, rX], [rY, -rX, s]])
    v = R ** -1 * mpmath.matrix([X - mpmath.mpf(tX), Y - mpmath.mpf(tY), Z - mpmath.mpf(tZ)])
    return tuple(float(c) for c in v)


def bowring(X, Y, Z):
    p = math.hypot(X, Y)
    th = math.atan((Z * a) / (p * b))
    lat = math.atan((Z + ep2 * b * math.sin(th) ** 3) / (p - e2 * a * math.cos(th) ** 3))
    lon = math.atan(Y / X)
    N = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return lat, lon, p / math.cos(lat) - N


def to_xyz(lat, lon, h):
    N = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return ((N + h) * math.cos(lat) * math.cos(lon), (N + h) * math.cos(lat) * math.sin(lon),
            (N * (1 - e2) + h) * math.sin(lat))


def arc(lat):
    e4, e6 = e2 * e2, e2 ** 3
    return a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * lat - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024)
                * math.sin(2 * lat) + (15 * e4 / 256 + 45 * e6 / 1024) * math.sin(4 * lat)
                - (35 * e6 / 3072) * math.sin(6 * lat))


def tm(lat, lon):
    nu = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    T = math.tan(lat) ** 2
    C = ep2 * math.cos(lat) ** 2
    A = math.cos(lat) * (lon - lam0)
    E = k0 * nu * (A + (1 - T + C) * A ** 3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A ** 5 / 120) + FE
    N = k0 * (arc(lat) + nu * math.tan(lat) * (A * A / 2 + (5 - T + 9 * C + 4 * C * C) * A ** 4 / 24
                                               + (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A ** 6 / 720))
    return E, N


def tm_inv(E, N, eighth=False):
    e4, e6 = e2 * e2, e2 ** 3
    mu = (N / k0) / (a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256))
    e1 = (1 - math.sqrt(1 - e2)) / (1 + math.sqrt(1 - e2))
    p1 = (mu + (3 * e1 / 2 - 27 * e1 ** 3 / 32) * math.sin(2 * mu) + (21 * e1 ** 2 / 16 - 55 * e1 ** 4 / 32)
          * math.sin(4 * mu) + (151 * e1 ** 3 / 96) * math.sin(6 * mu))
    if eighth:
        p1 += (1097 * e1 ** 4 / 512) * math.sin(8 * mu)
    C1 = ep2 * math.cos(p1) ** 2
    T1 = math.tan(p1) ** 2
    nu1 = a / math.sqrt(1 - e2 * math.sin(p1) ** 2)
    rho1 = a * (1 - e2) / math.sqrt((1 - e2 * math.sin(p1) ** 2) ** 3)
    D = (E - FE) / (nu1 * k0)
    lat = p1 - (nu1 * math.tan(p1) / rho1) * (D * D / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2)
                                               * D ** 4 / 24 + (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1
                                                                - 252 * ep2 - 3 * C1 * C1) * D ** 6 / 720)
    lon = lam0 + (D - (1 + 2 * T1 + C1) * D ** 3 / 6 + (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2
                                                         + 24 * T1 * T1) * D ** 5 / 120) / math.cos(p1)
    return lat, lon


def scale_convergence(lat, lon):
    """k (Snyder eq. 8-11) and the meridian convergence gamma of the series, at phi, lambda."""
    T = math.tan(lat) ** 2
    C = ep2 * math.cos(lat) ** 2
    A = math.cos(lat) * (lon - lam0)
    k = k0 * (1 + (1 + C) * A ** 2 / 2 + (5 - 4 * T + 42 * C + 13 * C * C - 28 * ep2) * A ** 4 / 24
              + (61 - 148 * T + 16 * T * T) * A ** 6 / 720)
    g = A * math.tan(lat) * (1 + (1 + 3 * C + 2 * C * C) * A ** 2 / 3 + (2 - T) * A ** 4 / 15)
    return k, g


class Grid:
    def __init__(self, path):
        data = open(path, "rb").read()
        self.rows, self.cols, self.S, self.n0, self.e0 = struct.unpack_from("<iiddd", data, 0)
        self.data = data

    def node(self, r, c):
        dn, de = struct.unpack_from("<hh", self.data, 32 + 4 * ((r - 1) * self.cols + (c - 1)))
        return de / 100.0, dn / 100.0  # centimetres

    def corr(self, E, N07):
        i = math.floor((N07 - self.n0) / self.S) + 1
        j = math.floor((E - self.e0) / self.S) + 1
        if not (1 <= i < self.rows and 1 <= j < self.cols):
            return None
        u = (E - (j - 1) * self.S) - self.e0
        v = (N07 - (i - 1) * self.S) - self.n0
        hh, ll, mm = u / 2000.0, v / 2000.0, ((v * u) / 2000.0) / 2000.0
        w = ((1 - hh) - ll + mm, hh - mm, ll - mm, mm)
        nodes = (self.node(i, j), self.node(i, j + 1), self.node(i + 1, j), self.node(i + 1, j + 1))
        de = sum(w[k] * nodes[k][0] for k in range(4)) / 100.0
        dn = sum(w[k] * nodes[k][1] for k in range(4)) / 100.0
        return de, dn


# ---- Exact references ---------------------------------------------------------------------------------------
mpmath.mp.dps = 30
_n = mpmath.mpf(f) / (2 - mpmath.mpf(f))
_e = mpmath.sqrt(mpmath.mpf(e2))
_A = mpmath.mpf(a) / (1 + _n) * (1 + _n ** 2 / 4 + _n ** 4 / 64 + _n ** 6 / 256)
_alpha = [
    _n / 2 - 2 * _n ** 2 / 3 + 5 * _n ** 3 / 16 + 41 * _n ** 4 / 180 - 127 * _n ** 5 / 288 + 7891 * _n ** 6 / 37800,
    13 * _n ** 2 / 48 - 3 * _n ** 3 / 5 + 557 * _n ** 4 / 1440 + 281 * _n ** 5 / 630 - 1983433 * _n ** 6 / 1935360,
    61 * _n ** 3 / 240 - 103 * _n ** 4 / 140 + 15061 * _n ** 5 / 26880 + 167603 * _n ** 6 / 181440,
    49561 * _n ** 4 / 161280 - 179 * _n ** 5 / 168 + 6601661 * _n ** 6 / 7257600,
    34729 * _n ** 5 / 80640 - 3418889 * _n ** 6 / 1995840,
    212378941 * _n ** 6 / 319334400,
]


def exact_tm(lat, lon):
    lat, dl = mpmath.mpf(lat), mpmath.mpf(lon) - mpmath.mpf(lam0)
    t = mpmath.sinh(mpmath.atanh(mpmath.sin(lat)) - _e * mpmath.atanh(_e * mpmath.sin(lat)))
    xi1 = mpmath.atan2(t, mpmath.cos(dl))
    eta1 = mpmath.asinh(mpmath.sin(dl) / mpmath.sqrt(t * t + mpmath.cos(dl) ** 2))
    xi, eta = xi1, eta1
    for j, al in enumerate(_alpha, 1):
        xi += al * mpmath.sin(2 * j * xi1) * mpmath.cosh(2 * j * eta1)
        eta += al * mpmath.cos(2 * j * xi1) * mpmath.sinh(2 * j * eta1)
    return float(k0 * _A * eta + FE), float(k0 * _A * xi)


def exact_geodetic(X, Y, Z):
    p = math.hypot(X, Y)
    lat = math.atan2(Z, p * (1 - e2))
    for _ in range(10):
        N = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - N
        lat = math.atan2(Z, p * (1 - e2 * N / (N + h)))
    N = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return lat, math.atan2(Y, X), p / math.cos(lat) - N


def ground(lat, dlat, dlon):
    """Metres on the ellipsoid of small differences in latitude and longitude at lat."""
    w = math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return math.hypot(a * (1 - e2) / w ** 3 * dlat, a / w * math.cos(lat) * dlon)


RAD = PI / 180.0


# ---- The measurements ---------------------------------------------------------------------------------------
def chain(grid, E, N, H, inverse=None, eighth=False, corrected_cell=False):
    """TM87 -> HTRS07 X, Y, Z (the way back) -> TM87 (the way there); None outside the grid."""
    inverse = inverse or (lambda X, Y, Z: shift(INV, X, Y, Z))
    lat, lon = tm_inv(E, N, eighth)
    Xu, Yu, Zu = inverse(*to_xyz(lat, lon, H))
    gu = bowring(Xu, Yu, Zu)
    Eu, Nu = tm(gu[0], gu[1])
    c = grid.corr(Eu, Nu - 2e6)
    if c is None:
        return None
    E07, N07 = Eu - c[0], Nu - 2e6 - c[1]
    if corrected_cell:  # the corrections at the corrected position, by fixed-point iteration
        for _ in range(5):
            c = grid.corr(E07, N07)
            E07, N07 = Eu - c[0], Nu - 2e6 - c[1]
    g07 = tm_inv(E07, N07 + 2e6, eighth)
    X, Y, Z = to_xyz(g07[0], g07[1], gu[2])
    # the way there
    there = shift(FWD, X, Y, Z)
    g = bowring(X, Y, Z)
    E0, N0 = tm(g[0], g[1])
    c = grid.corr(E0, N0 - 2e6)
    if c is None:
        return None
    g87 = bowring(*there)
    E87, N87 = tm(g87[0], g87[1])
    return (E87 + c[0] - E) * 1000, (N87 + c[1] - N) * 1000, (g87[2] - H) * 1000


def figures(grid):
    out = {}
    # Example 3: the round trip of a point on the north coast of Crete, and its causes one at a time.
    ex3 = (603980.393, 3911205.236, 60.0)
    base = chain(grid, *ex3)
    out["roundtrip E, N, H mm"] = base
    exact = chain(grid, *ex3, inverse=exact_inverse)
    out["roundtrip, exact inverse Helmert"] = exact
    eighth = chain(grid, *ex3, eighth=True)
    out["roundtrip, footpoint with sin 8mu"] = eighth
    cell = chain(grid, *ex3, corrected_cell=True)
    out["roundtrip, cell of the corrected position"] = cell
    out["roundtrip, all three taken out"] = chain(grid, *ex3, inverse=exact_inverse, eighth=True,
                                                 corrected_cell=True)
    out["share of the Helmert, E N mm"] = (base[0] - exact[0], base[1] - exact[1])
    out["share of the footpoint, N mm"] = base[1] - eighth[1]
    out["share of the cell, E N mm"] = (base[0] - cell[0], base[1] - cell[1])

    # The Helmert shift alone: forward then back, first-order and exact.
    X, Y, Z = to_xyz(35.3387 * RAD, 25.1442 * RAD, 60.0)
    f1 = shift(INV, *shift(FWD, X, Y, Z))
    f2 = exact_inverse(*shift(FWD, X, Y, Z))
    out["helmert round trip, first-order mm"] = math.dist(f1, (X, Y, Z)) * 1000
    out["helmert round trip, exact mm"] = math.dist(f2, (X, Y, Z)) * 1000

    # Bowring at 10 km, worst over the area.
    worst = 0.0
    for latd in range(34, 43):
        for h in (-100.0, 0.0, 2917.0, 10000.0):
            X, Y, Z = to_xyz(latd * RAD, 24 * RAD, h)
            lat, lon, hh = bowring(X, Y, Z)
            X2, Y2, Z2 = to_xyz(lat, lon, hh)
            if h == 10000.0:
                worst = max(worst, math.dist((X, Y, Z), (X2, Y2, Z2)) * 1000)
    out["bowring at h = 10 km, mm"] = worst

    # Meridian arc truncation: the series against the exact arc (on the central meridian, Krueger's).
    out["arc at 34, 42 deg, mm"] = tuple((k0 * arc(d * RAD) - exact_tm(d * RAD, lam0)[1]) / k0 * 1000
                                         for d in (34, 42))

    # Forward and inverse series against exact TM, by distance from the central meridian.
    def series_errors(dist):
        fw, iv = 0.0, 0.0
        for latq in range(35 * 4, 41 * 4 + 1):
            lat = latq / 4 * RAD
            for sign in (-1, 1):
                lon = lam0 + sign * dist * RAD
                Ee, Ne = exact_tm(lat, lon)
                Es, Ns = tm(lat, lon)
                fw = max(fw, math.hypot(Es - Ee, Ns - Ne) * 1000)
                la, lo = tm_inv(Ee, Ne)
                iv = max(iv, ground(lat, la - lat, lo - lon) * 1000)
        return fw, iv

    for d in (3.0, 3.5, 3.6, 4.5, 4.6, 4.7, 5.0, 5.5, 5.6):
        out["series fwd, inv at %.1f deg, mm" % d] = series_errors(d)

    # Footpoint series: the missing sin 8mu term, in metres of northing.
    e1 = (1 - math.sqrt(1 - e2)) / (1 + math.sqrt(1 - e2))
    out["sin 8mu term, mm of N"] = 1097 * e1 ** 4 / 512 * a * 1000

    # The whole chain on a lattice every 0.25 deg between 35 and 41.5 N, by distance from the meridian.
    def whole(dist):
        worst = 0.0
        for latq in range(35 * 4, int(41.5 * 4) + 1):
            for sign in (-1, 1):
                E, N = tm(latq / 4 * RAD, lam0 + sign * dist * RAD)
                r = chain(grid, E, N, 0.0)
                if r is not None:
                    worst = max(worst, math.hypot(r[0], r[1]))
        return worst

    for d in (2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 5.6):
        out["whole chain at %.1f deg, mm" % d] = whole(d)

    # Height and the horizontal result: the same HTRS07 phi, lambda at h = 0 and at h = 1000 m, in Attica.
    lat, lon = 37.9755 * RAD, 23.7348 * RAD

    def tm87(h):
        X, Y, Z = to_xyz(lat, lon, h)
        g = bowring(X, Y, Z)
        E, N = tm(g[0], g[1])
        c = grid.corr(E, N - 2e6)
        g87 = bowring(*shift(FWD, X, Y, Z))
        E87, N87 = tm(g87[0], g87[1])
        return E87 + c[0], N87 + c[1], g87[2]

    lo, hi = tm87(0.0), tm87(1000.0)
    out["per 1000 m of h: dE, dN, total cm"] = ((hi[0] - lo[0]) * 100, (hi[1] - lo[1]) * 100,
                                               math.hypot(hi[0] - lo[0], hi[1] - lo[1]) * 100)
    # The same over Greece: the extremes of the total.
    tot = []
    for latd in (35.0, 38.0, 41.0):
        for lond in (20.0, 24.0, 28.0):
            lat, lon = latd * RAD, lond * RAD
            a0, a1 = tm87(0.0), tm87(1000.0)
            tot.append(math.hypot(a1[0] - a0[0], a1[1] - a0[1]) * 100)
    out["per 1000 m over Greece, cm (min, max)"] = (min(tot), max(tot))

    # Attica: an HTRS07 h of 180 m above the EGSA-87 ellipsoid.
    X, Y, Z = 4608439.946, 2026303.003, 3903411.446
    out["example 1 h, h' m"] = (bowring(X, Y, Z)[2], bowring(*shift(FWD, X, Y, Z))[2])

    # Example 1: scale factor, convergence and the combined factor on both sides.
    g07 = bowring(X, Y, Z)
    g87 = bowring(*shift(FWD, X, Y, Z))
    for name, g in (("TM07", g07), ("TM87", g87)):
        k, gam = scale_convergence(g[0], g[1])
        w = math.sqrt(1 - e2 * math.sin(g[0]) ** 2)
        R = math.sqrt(a * (1 - e2) / w ** 3 * a / w)
        out["example 1 %s k, gamma deg, R, combined" % name] = (k, gam * 180 / PI, R, k * R / (R + g[2]))
    return out


# What the documents print, with the tolerance of the printed digits.
EXPECTED = {
    "roundtrip E, N, H mm": ((-0.37, 0.27, -0.04), 0.006),
    "share of the Helmert, E N mm": ((-0.37, 0.09), 0.006),
    "share of the footpoint, N mm": (0.21, 0.006),
    "share of the cell, E N mm": ((0.0, 0.001), 0.0006),
    "helmert round trip, first-order mm": (0.38, 0.006),
    "helmert round trip, exact mm": (0.000001, 0.0000006),
    "bowring at h = 10 km, mm": (0.0012, 0.00006),
    "arc at 34, 42 deg, mm": ((0.06, 0.18), 0.006),
    "sin 8mu term, mm of N": (0.11, 0.006),
    "series fwd, inv at 3.5 deg, mm": ((None, 0.92), 0.006),
    "series fwd, inv at 3.6 deg, mm": ((None, 1.12), 0.006),
    "series fwd, inv at 4.5 deg, mm": ((None, 5.4), 0.06),
    "series fwd, inv at 4.6 deg, mm": ((0.94, None), 0.006),
    "series fwd, inv at 4.7 deg, mm": ((1.09, None), 0.006),
    "series fwd, inv at 5.0 deg, mm": ((None, 11.2), 0.06),
    "series fwd, inv at 5.5 deg, mm": ((3.2, 22), (0.06, 0.6)),
    "series fwd, inv at 5.6 deg, mm": ((3.7, 25), (0.06, 0.6)),
    "whole chain at 2.0 deg, mm": (0.5, 0.06),
    "whole chain at 2.5 deg, mm": (0.7, 0.06),
    "whole chain at 3.0 deg, mm": (1.1, 0.06),
    "whole chain at 3.5 deg, mm": (2.5, 0.06),
    "whole chain at 4.0 deg, mm": (5.7, 0.06),
    "whole chain at 4.5 deg, mm": (12.5, 0.06),
    "whole chain at 5.0 deg, mm": (26, 0.6),
    "whole chain at 5.5 deg, mm": (50, 0.6),
    "whole chain at 5.6 deg, mm": (56, 0.6),
    "per 1000 m of h: dE, dN, total cm": ((2.3, 4.5, 5.1), 0.06),
    "per 1000 m over Greece, cm (min, max)": ((5.06, 5.13), 0.006),
    "example 1 h, h' m": ((180.0002, 151.7399), 0.00006),
    "example 1 TM07 k, gamma deg, R, combined": ((0.99960668, -(9 * 60 + 47.47) / 3600, 6372905, 0.99957845),
                                                 (0.000000006, 0.006 / 3600, 0.6, 0.000000006)),
}


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = figures(Grid(sys.argv[1]))
    for key, value in out.items():
        text = ", ".join("%.6g" % v for v in value) if isinstance(value, tuple) else "%.6g" % value
        print("%-48s %s" % (key, text))
    if "--check" not in sys.argv:
        return 0
    bad = 0
    for key, (want, tol) in EXPECTED.items():
        got = out[key] if isinstance(out[key], tuple) else (out[key],)
        want = want if isinstance(want, tuple) else (want,)
        tols = tol if isinstance(tol, tuple) else (tol,) * len(want)
        for g, w, t in zip(got, want, tols):
            if w is not None and abs(g - w) > t:
                print("%s: %g, the documents say %g" % (key, g, w), file=sys.stderr)
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
