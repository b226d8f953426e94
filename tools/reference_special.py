#!/usr/bin/env python3
"""High-precision reference values for the elementary special functions.

Writes tests/data/special.csv: one row per (routine, argument) with the
exact value of the function at that double argument, computed with mpmath
at 50 significant digits and printed to 20 digits (strtod then gives the
correctly rounded double). Arguments are doubles written with repr, so they
round-trip exactly.

Every seam of a routine (a threshold where its method or its special case
changes) gets points just either side of it, from one unit in the last
place to 2% away, so that a seam moved or a cut-off drifted fails the
accuracy test. The unscaled erfc is exactly 0 by its contract once x^2 (as a
double product) exceeds 708.3893345680835, where erfc(x) leaves the normal
range; its reference there is that 0.

Routine ids:
  1 erf(x)                 2 erfc(x)               3 exp(x^2) erfc(x)
  4 Gamma(a)               5 1/Gamma(a + 1) - 1    6 ln Gamma(x)
  7 exp(x) - 1             8 x - 1 - ln(x)

Run from the repository root with Debian's python3-mpmath:
/usr/bin/python3 tools/reference_special.py
"""
import math
import os
import random

import mpmath
from mpmath import mp, mpf

mp.dps = 50
random.seed(20261222)


def uniform(lo, hi, n):
    return [lo + (hi - lo) * (i + 0.5) / n for i in range(n)]


def log_spaced(lo, hi, n):
    a, b = mpmath.log10(lo), mpmath.log10(hi)
    return [float(mpf(10) ** (a + (b - a) * i / (n - 1))) for i in range(n)]


def jitter(values, n):
    """n random doubles in the span of values, plus the values themselves."""
    lo, hi = min(values), max(values)
    return values + [random.uniform(lo, hi) for _ in range(n)]


# The seams of each routine (see the header comment of each source).
ERFC_ZERO_SQUARE = 708.3893345680835  # -exparg(1)
SEAMS = {
    1: [0.5, 4.0, 5.8],                           # erf: small, middle, tail, saturation
    2: [-5.6, 0.5, 4.0, math.sqrt(ERFC_ZERO_SQUARE)],  # erfc: saturation, ranges, zero
    3: [-5.6, 0.5, 4.0],                          # scaled erfc
    4: [15.0],                                    # gamma: recurrence / Stirling
    5: [0.5],                                     # gam1: t = a / t = a - 1
    6: [2.0, 6.0],                                # alngam: reduction, Stirling
    7: [0.15],                                    # rexp: rational / exp
    8: [0.61, 0.82, 1.18, 1.57],                  # rlog: direct, scalings, series
}
# Both signs of these routines' seams are seams (they depend on |x|); erfc's
# range seams 0.5 and 4 too.
SYMMETRIC = {1, 3, 4, 7}


def around(seam):
    """Doubles just either side of a seam: 1 and 2 ulps, then relative
    steps from 1e-12 to 2e-2."""
    out = [seam]
    for direction in (-math.inf, math.inf):
        x = seam
        for _ in range(2):
            x = math.nextafter(x, direction)
            out.append(x)
    for d in (1e-12, 1e-9, 1e-6, 1e-4, 5e-4, 1e-3, 5e-3, 2e-2):
        out += [seam * (1 - d), seam * (1 + d)]
    return out


def seam_points(routine):
    points = []
    for seam in SEAMS[routine]:
        points += around(seam)
        if routine in SYMMETRIC or (routine == 2 and seam in (0.5, 4.0)):
            points += [-v for v in around(seam)]
    return points


def grids():
    g = {}
    small = log_spaced(1e-300, 0.5, 40)
    g[1] = sorted(set(jitter(uniform(-6.0, 6.0, 240), 60) + small + [-v for v in small]))
    g[2] = sorted(set(jitter(uniform(-6.0, 26.5, 260), 60) + small + [-v for v in small]))
    g[3] = sorted(set(jitter(uniform(-26.0, 30.0, 220), 60) + log_spaced(30.0, 1e300, 40)
                      + small))
    pos = jitter(uniform(0.001, 171.6, 260), 60) + log_spaced(1e-300, 1e-3, 30)
    neg = [v for v in jitter(uniform(-171.0, -0.001, 260), 60)
           if abs(v - round(v)) > 1e-6]
    g[4] = sorted(set(pos + neg + [-v for v in log_spaced(1e-300, 1e-3, 30)]))
    g[5] = sorted(set(jitter(uniform(-0.5, 1.5, 240), 60) + [-0.5, 1.5]
                      + log_spaced(1e-300, 1e-2, 20) + [1.0 + v for v in log_spaced(1e-15, 1e-2, 20)]
                      + [1.0 - v for v in log_spaced(1e-15, 1e-2, 20)]))
    g[6] = sorted(set(jitter(uniform(0.01, 30.0, 260), 60) + log_spaced(1e-300, 0.01, 30)
                      + log_spaced(30.0, 1e300, 40)))
    g[7] = sorted(set(jitter(uniform(-40.0, 709.0, 200), 40) + uniform(-0.15, 0.15, 60)
                      + log_spaced(1e-300, 0.1, 30) + [-v for v in log_spaced(1e-300, 0.1, 30)]))
    g[8] = sorted(set(jitter(uniform(0.3, 3.0, 240), 60) + log_spaced(1e-300, 0.3, 30)
                      + log_spaced(3.0, 1e300, 30)
                      + [1.0 + v for v in log_spaced(1e-12, 1e-2, 20)]
                      + [1.0 - v for v in log_spaced(1e-12, 1e-2, 20)]))
    # rexp's rational form is meant for |x| <= 0.15 only: beyond it, up to
    # twice the seam, its error exceeds the bound, so a moved seam shows.
    g[7] += uniform(0.15, 0.3, 30) + [-v for v in uniform(0.15, 0.3, 30)]
    for routine in g:
        g[routine] = sorted(set(g[routine] + seam_points(routine)))
    g[4] = [v for v in g[4] if not (v < 0 and v == round(v))]  # the poles of gamma
    return g


def reference(routine, x):
    x = mpf(x)
    if routine == 1:
        return mpmath.erf(x)
    if routine == 2:
        if x > 0 and float(x) * float(x) > ERFC_ZERO_SQUARE:
            return mpf(0)
        return mpmath.erfc(x)
    if routine == 3:
        if x >= 1e8:
            # Asymptotic series; the next term is below 1e-48 relative.
            y = 1 / (2 * x * x)
            return (1 - y + 3 * y**2 - 15 * y**3) / (x * mpmath.sqrt(mpmath.pi))
        return mpmath.exp(x * x) * mpmath.erfc(x)
    if routine == 4:
        return mpmath.gamma(x)
    if routine == 5:
        # 1 + x must be exact for the residual near x = 0: the tiniest x is
        # about 1e-300, so 400 digits more than suffice.
        with mp.workdps(400):
            return mpmath.rgamma(x + 1) - 1
    if routine == 6:
        return mpmath.loggamma(x)
    if routine == 7:
        return mpmath.expm1(x)
    if routine == 8:
        # The result is about (x - 1)^2 / 2 near 1: 100 digits keep 50.
        with mp.workdps(100):
            return x - 1 - mpmath.log(x)
    raise ValueError(routine)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "tests", "data", "special.csv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("# Generated by tools/reference_special.py with mpmath at 50 digits.\n")
        out.write("# routine: 1 erf, 2 erfc, 3 exp(x^2) erfc(x), 4 Gamma, "
                  "5 1/Gamma(x+1)-1, 6 ln Gamma, 7 exp(x)-1, 8 x-1-ln(x)\n")
        out.write("# x: the double argument (exact); reference: the function at x, 20 digits\n")
        out.write("routine,x,reference\n")
        for routine, xs in sorted(grids().items()):
            for x in xs:
                out.write("%d,%r,%s\n" % (routine, x,
                                          mpmath.nstr(reference(routine, x), 20,
                                                      min_fixed=1, max_fixed=0)))


if __name__ == "__main__":
    main()
