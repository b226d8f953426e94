#!/usr/bin/env python3
"""High-precision reference values for the R package's tail tests.

Writes r/inst/tinytest/tails.csv: tiny tails of the noncentral chi-square
distribution and the parameters that produce them, computed with mpmath at
60 significant digits and printed to 17 significant digits. Every input is
a double written with repr (exactly what R reads back); every reference is
the exact value at those inputs.

The distribution is the Poisson mixture with lambda = ncp/2, y = x/2:
  Q(x; df, ncp) = sum_j e^-lambda lambda^j / j! * Qc(df/2 + j, y),
with Qc the regularised upper incomplete gamma ratio, summed upward from
j = 0 with the exact recurrence Qc(a + 1, y) = Qc(a, y) + y^a e^-y / Gamma(a + 1)
(only additions of positive terms), until j exceeds 2 lambda and the next
weight is below 1e-50 of the sum (Qc <= 1 bounds what is left). The lower
tail P sums the per-term lower ratios directly, so tiny P is exact too.
Roots are found on the log scale with a bracketing solver (bisection, then
the Illinois secant method) to far below double precision.

Rows (column kind):
  upper  Q at (x, df, ncp)            -> want      (tail column: upper)
  lower  P at (x, df, ncp)            -> want      (tail column: lower)
  x      x with tail(x; df, ncp) = target  -> want
  df     df with Q(x; df, ncp) = target    -> want
  ncp    ncp with Q(x; df, ncp) = target   -> want
Columns: kind,tail,target,x,df,ncp,want (inputs that a kind solves for are
empty).

Run from the repository root: tools/reference_r_tails.py
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

from mp_illinois import illinois_root

mp.dps = 60


def upper_tail(x, df, ncp):
    x, df, ncp = mpf(x), mpf(df), mpf(ncp)
    y, a0, lam = x / 2, df / 2, ncp / 2
    qc = mpmath.gammainc(a0, y, mpmath.inf, regularized=True)
    if ncp == 0:
        return qc
    t = mpmath.exp(a0 * mpmath.log(y) - y - mpmath.loggamma(a0 + 1))
    w = mpmath.exp(-lam)
    total = mpf(0)
    j = 0
    while True:
        total += w * qc
        qc += t
        t = t * y / (a0 + j + 1)
        j += 1
        w = w * lam / j
        if j > 2 * lam + 10 and w < mpf("1e-50") * total:
            return total


def lower_tail(x, df, ncp):
    x, df, ncp = mpf(x), mpf(df), mpf(ncp)
    y, a0, lam = x / 2, df / 2, ncp / 2
    w = mpmath.exp(-lam)
    total = mpf(0)
    j = 0
    while True:
        term = w * mpmath.gammainc(a0 + j, 0, y, regularized=True)
        total += term
        j += 1
        w = w * lam / j
        if j > 2 * lam + 10 and w < mpf("1e-50") * total:
            return total


def solve_log(f, target, lo, hi):
    """The root of log f(v) = log target for f monotone on [lo, hi]:
    bisection to a relative width of 1e-3, then regula falsi with the
    Illinois modification to a relative width of 1e-35."""
    lt = mpmath.log(target)
    return illinois_root(lambda v: mpmath.log(f(v)) - lt, lo, hi,
                         lambda lo, hi: hi - lo > mpf("1e-3") * abs(hi),
                         lambda lo, hi, v: hi - lo < mpf("1e-35") * abs(v), 200)


def widen_up(f, target, start):
    """An upper end at which the increasing-in-x tail test passes."""
    hi = mpf(start)
    while f(hi) > target:
        hi *= 2
    return hi


def g17(v):
    return "%.17g" % float(v)


def rounded(v, digits=7):
    """v as a double with the given significant digits (exact in the file)."""
    return float("%.*g" % (digits, float(v)))


def main():
    rows = []
    dfs = [1.0, 4.0, 20.0, 100.0]
    ncps = [0.0, 1.0, 10.0, 100.0, 1000.0, 10000.0]
    targets = [1e-12, 1e-50, 1e-100, 1e-200]
    quantiles = {}
    for df in dfs:
        for ncp in ncps:
            for target in targets:
                f = lambda v: upper_tail(v, df, ncp)
                hi = widen_up(f, target, df + ncp + 10)
                x = solve_log(f, target, mpf(0) + mpf("1e-3"), hi)
                quantiles[(df, ncp, target)] = x
                print("x upper", df, ncp, target, file=sys.stderr)
                rows.append(("x", "upper", repr(target), "", repr(df), repr(ncp), g17(x)))
                xr = rounded(x)
                rows.append(("upper", "upper", "", repr(xr), repr(df), repr(ncp),
                             g17(upper_tail(xr, df, ncp))))
    for df in [1.0, 4.0, 20.0]:
        for ncp in [1.0, 10.0, 100.0]:
            for target in [1e-12, 1e-100]:
                f = lambda v: lower_tail(v, df, ncp)
                lo = mpf(df + ncp)
                while f(lo) > target:
                    lo /= 10
                x = solve_log(f, target, lo, mpf(df + ncp))
                rows.append(("x", "lower", repr(target), "", repr(df), repr(ncp), g17(x)))
                xr = rounded(x)
                rows.append(("lower", "lower", "", repr(xr), repr(df), repr(ncp),
                             g17(lower_tail(xr, df, ncp))))
    # The parameters back from a rounded quantile: near the grid's own df
    # and ncp, but not at them.
    for df in dfs:
        for ncp in [1.0, 10.0, 100.0, 1000.0]:
            for target in [1e-12, 1e-100]:
                xr = rounded(quantiles[(df, ncp, target)], 6)
                d = solve_log(lambda v: upper_tail(xr, v, ncp), target,
                              mpf(df) / 2, mpf(df) * 2)
                rows.append(("df", "upper", repr(target), repr(xr), "", repr(ncp), g17(d)))
                n = solve_log(lambda v: upper_tail(xr, df, v), target,
                              mpf(ncp) / 2, mpf(ncp) * 2)
                rows.append(("ncp", "upper", repr(target), repr(xr), repr(df), "", g17(n)))

    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "r", "inst", "tinytest", "tails.csv")
    with open(path, "w") as out:
        out.write("# Generated by tools/reference_r_tails.py with mpmath %s at %d digits.\n"
                  % (mpmath.__version__, mp.dps))
        out.write("# Tiny tails of the noncentral chi-square distribution and the x, df\n")
        out.write("# and ncp that give them; see the script for the method and the kinds.\n")
        out.write("kind,tail,target,x,df,ncp,want\n")
        for r in rows:
            out.write(",".join(r) + "\n")


if __name__ == "__main__":
    main()
