#!/usr/bin/env python3
"""High-precision reference values for the noncentral chi-square cumulative at
large noncentrality.

Writes tests/data/large_nonc.csv: one row per (x, df, nonc) with
  p = P(X <= x) and q = P(X > x)
for X noncentral chi-square, at 40 significant digits (printed to 20). The
smaller tail (p below the mean df + nonc, q above it) is computed directly
and the larger is its complement at 40 digits.

Two independent evaluations:
  * the Poisson mixture written as two series of positive terms
    (tools/reference_cumchn.py: lower_probability and upper_probability,
    truncated with rigorous bounds below 1e-30 of the value), the reference
    wherever nonc <= 1e8;
  * the inversion integral on its path of steepest descent with the pole
    removed in closed form, integrated by Gauss-Legendre quadrature
    (mp.quad, split at the nodes of the Gaussian weight) instead of the
    library's fixed trapezoidal rule: the reference for nonc >= 1e9, where
    the mixture's window grows beyond a few seconds per point.
Every mixture row is also evaluated by the integral, and the two must agree
to 1e-28; the integral rows are checked against the closed form of df = 1,
  q = [erfc((sqrt x - sqrt nonc)/sqrt 2) + erfc((sqrt x + sqrt nonc)/sqrt 2)]/2
(and p from the lower form), to 1e-28, and against the mixture at a few
points. Nothing is written unless every check passes.

Grid. df in {1e-4, 0.01, 1, 5, 30, 300, 3000, 1e5, 1e6}, x at the mean +
z standard deviations (sd = sqrt(2 (df + 2 nonc))), z in {-37, -20, -10, -3,
-0.5, -0.01, 0, 0.01, 0.5, 3, 10, 20, 37}, written to 10 significant digits
(z = 0: the mean df + nonc rounded to a double, where the pole of the
integrand is nearest the path). Sets:
  0  the switch between the mixture and the quadrature: nonc at 1e3 and the
     double just below it, the same x at both, z in {-10, -3, -0.5, 0, 0.5,
     3, 10}
  1  nonc in {1.5e3, 3e3, 1e4, 3e4, 1e5, 1e6, 1e7, 1e8} (mixture reference)
  2  nonc in {1e9, 2^32 - 1} (integral reference)
Rows whose smaller value falls below 2^-1022 or x <= 0 are omitted.

Columns: set, x, df, nonc, p, q.

Run from the repository root with Debian's mpmath (gmpy2 speeds it up):
/usr/bin/python3 tools/reference_large_nonc.py   (about ten minutes on
two processes)
"""
import math
import multiprocessing
import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_cumchn  # noqa: E402  the mixture series

DIGITS = 40
PROCESSES = 2
SMALLEST_NORMAL = mpf(2) ** -1022
AGREE = mpf(10) ** -28
MIXTURE_TOL = mpf(10) ** -32

DFS = [1e-4, 0.01, 1.0, 5.0, 30.0, 300.0, 3000.0, 1e5, 1e6]
ZS = [-37, -20, -10, -3, -0.5, -0.01, 0, 0.01, 0.5, 3, 10, 20, 37]
SWITCH = 1e3
SEAM_ZS = [-10, -3, -0.5, 0, 0.5, 3, 10]
MIXTURE_NONCS = [1.5e3, 3e3, 1e4, 3e4, 1e5, 1e6, 1e7, 1e8]
INTEGRAL_NONCS = [1e9, 4294967295.0]


def point_x(df, nonc, z):
    mean = df + nonc
    if z == 0:
        return mean  # the double nearest the mean
    sd = math.sqrt(2 * (df + 2 * nonc))
    return float(f"{mean + z * sd:.10g}")


def integral_tail(x, df, nonc):
    """(lower, small tail) from the steepest-descent integral with mp.quad."""
    m, a, b = mpf(df) / 2, mpf(nonc) / 2, mpf(x) / 2
    r = mpmath.sqrt(m * m + 4 * a * b)
    d = a + m - b
    tau = -2 * d / (2 * a + m + r)
    e0 = a * tau ** 2 + m * (tau - mpmath.log1p(tau))
    eta = mpmath.sign(tau) * mpmath.sqrt(2 * e0 / r)
    k = m / (2 * mpmath.sqrt(a * b))

    def f(v):
        with mp.workdps(DIGITS + 30):  # v - sin v and the like cancel near 0
            return +integrand(mpf(v))

    def integrand(v):
        sv, cv = mpmath.sin(v), mpmath.cos(v)
        q = v / sv
        sigma = mpmath.asinh(k * q) - mpmath.asinh(k)
        ch, sh = mpmath.cosh(sigma), mpmath.sinh(sigma)
        psi = -(1 - cv) * (r * ch + m * sh) + r * (ch - 1) + m * (sh - sigma)
        sigma_p = k * ((sv - v * cv) / sv ** 2) / mpmath.sqrt(1 + (k * q) ** 2)
        psi_p = sigma_p * (r * sh * cv + m * (ch * cv - 1)) - (r * ch + m * sh) * sv
        w = mpmath.sqrt(-2 * psi / r)
        w_p = -psi_p / (r * w)
        e = (1 + tau) * mpmath.exp(-sigma)
        big_a, big_b = e * cv - 1, -e * sv
        bracket = (big_a - sigma_p * big_b) / (big_a ** 2 + big_b ** 2) - eta * w_p / (w * w + eta * eta)
        return mpmath.exp(psi) * bracket

    # The weight is about exp(-r v^2 / 2): split at multiples of its width
    # and stop where it is below 1e-60 of its peak (or at pi).
    width = 1 / mpmath.sqrt(r)
    marks = [mpf(0)]
    j = 1
    while marks[-1] < mpmath.pi:
        v = min(mpmath.pi, j * width)
        marks.append(v)
        if r * (1 - mpmath.cos(v)) > 140:
            break
        j += 1
    t = mp.quad(f, marks, method="gauss-legendre") / mpmath.pi
    half = mpmath.erfc(mpmath.sqrt(e0)) / 2
    lower = tau < 0
    small = mpmath.exp(-e0) * (mpmath.exp(e0) * half - t if lower else mpmath.exp(e0) * half + t)
    return lower, small


def closed_form_df1(x, nonc, lower):
    sx, sn = mpmath.sqrt(mpf(x)), mpmath.sqrt(mpf(nonc))
    r2 = mpmath.sqrt(2)
    if lower:
        return (mpmath.erfc((sn - sx) / r2) - mpmath.erfc((sn + sx) / r2)) / 2
    return (mpmath.erfc((sx - sn) / r2) + mpmath.erfc((sx + sn) / r2)) / 2


def mixture_tail(x, df, nonc, lower):
    if lower:
        return reference_cumchn.lower_probability(x, df, nonc, MIXTURE_TOL)
    return reference_cumchn.upper_probability(x, df, nonc, MIXTURE_TOL)


def relative(u, v):
    return abs(u - v) / abs(v)


def evaluate(point):
    group, x, df, nonc, use_mixture = point
    mp.dps = DIGITS
    lower, by_integral = integral_tail(x, df, nonc)
    checks = []
    if use_mixture:
        small = mixture_tail(x, df, nonc, lower)
        checks.append(("integral", relative(by_integral, small)))
    else:
        small = by_integral
    if df == 1.0:
        checks.append(("df = 1", relative(closed_form_df1(x, nonc, lower), small)))
    return group, x, df, nonc, lower, small, checks


def points():
    out = []
    below = math.nextafter(SWITCH, 0.0)
    for df in DFS:
        for z in SEAM_ZS:
            x = point_x(df, SWITCH, z)
            for nonc in (below, SWITCH):
                out.append((0, x, df, nonc, True))
        for nonc in MIXTURE_NONCS:
            for z in ZS:
                out.append((1, point_x(df, nonc, z), df, nonc, True))
        for nonc in INTEGRAL_NONCS:
            for z in ZS:
                out.append((2, point_x(df, nonc, z), df, nonc, False))
    return [pt for pt in out if pt[1] > 0]


# Integral rows also summed as the mixture (a few seconds each at 1e9).
MIXTURE_SPOT_CHECKS = [(1e9, 5.0, -3), (1e9, 5.0, 3), (1e9, 3000.0, 10), (1e9, 1e-4, -10)]


def spot_check(case):
    nonc, df, z = case
    mp.dps = DIGITS
    x = point_x(df, nonc, z)
    lower, by_integral = integral_tail(x, df, nonc)
    return case, relative(by_integral, mixture_tail(x, df, nonc, lower))


def main():
    mp.dps = DIGITS
    pts = points()
    with multiprocessing.Pool(PROCESSES) as pool:
        rows = pool.map(evaluate, pts, chunksize=1)
        spots = pool.map(spot_check, MIXTURE_SPOT_CHECKS, chunksize=1)
    failed = False
    worst = {}
    for group, x, df, nonc, lower, small, checks in rows:
        for name, err in checks:
            worst[name] = max(worst.get(name, mpf(0)), err)
            if err > AGREE:
                print(f"check {name} failed at x={x!r} df={df!r} nonc={nonc!r}: {mpmath.nstr(err, 3)}")
                failed = True
    for case, err in spots:
        worst["mixture at 1e9"] = max(worst.get("mixture at 1e9", mpf(0)), err)
        if err > AGREE:
            print(f"mixture spot check failed at {case}: {mpmath.nstr(err, 3)}")
            failed = True
    for name, err in worst.items():
        print(f"largest disagreement, {name}: {mpmath.nstr(err, 3)}")
    if failed:
        sys.exit(1)
    path = os.path.join("tests", "data", "large_nonc.csv")
    kept = 0
    with open(path, "w") as out:
        out.write("# Generated by tools/reference_large_nonc.py (mpmath, 40 digits): the noncentral\n")
        out.write("# chi-square cumulative at large nonc, around the switch between the mixture\n")
        out.write("# and the quadrature, for df 1e-4..1e6. Columns: set (0 switch, 1 mixture\n")
        out.write("# reference, 2 integral reference), x, df, nonc, p = P(X <= x), q = P(X > x).\n")
        out.write("set,x,df,nonc,p,q\n")
        for group, x, df, nonc, lower, small, checks in rows:
            if small < SMALLEST_NORMAL:
                continue
            other = 1 - small
            p, q = (small, other) if lower else (other, small)
            out.write(f"{group},{x!r},{df!r},{nonc!r},{mpmath.nstr(p, 20)},{mpmath.nstr(q, 20)}\n")
            kept += 1
    print(f"wrote {kept} rows to {path}")


if __name__ == "__main__":
    main()
