#!/usr/bin/env python3
"""High-precision reference solutions for the R package's inverse tests.

Writes r/inst/tinytest/inverses.csv: quantiles, degrees of freedom and
noncentralities of the noncentral chi-square distribution for given tail
probabilities, solved with mpmath at 40 significant digits and printed to 17,
with the condition number of each problem. Every input is a double written
with repr.

The tails are the Poisson mixtures of tools/reference_r_tails.py (upper_tail,
lower_tail), and the log-scale tail of tools/reference_r_log_tails.py for
targets below the double range; roots are found in the log of the solved
parameter (bisection, then the Illinois method). The condition number of solving tail(v) = t for
v is |t / (v dt/dv)|: a relative error e of the tail moves the solution by
about e times it. dt/dv is a central difference at a relative step of 1e-15,
far below the solution's own digits at this precision.

Columns: kind,tail,log_p,target,x,df,ncp,want,condition
  kind x, df or ncp (the parameter solved for; its input column is empty);
  tail lower or upper; log_p 1 where target is the natural log of the tail.

Run from the repository root: tools/reference_r_inverses.py
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_r_log_tails as log_tails  # noqa: E402
import reference_r_tails as tails  # noqa: E402
from mp_illinois import illinois_root  # noqa: E402

mp.dps = 40
tails.mp.dps = 40
log_tails.mp.dps = 40


def tail(upper, x, df, ncp):
    return tails.upper_tail(x, df, ncp) if upper else tails.lower_tail(x, df, ncp)


def condition(f, v, t):
    h = mpf(v) * mpf("1e-15")
    slope = (f(mpf(v) + h) - f(mpf(v) - h)) / (2 * h)
    return abs(mpf(t) / (mpf(v) * slope))


def bracket(f, t, lo, hi, rising):
    """Widen [lo, hi] until f crosses t, by squaring far from 1."""
    while (f(hi) < t) if rising else (f(hi) > t):
        hi = hi * hi if hi > 4 else hi * 4
        if hi > mpf("1e300"):
            raise ValueError("no solution below 1e300")
    while (f(lo) > t) if rising else (f(lo) < t):
        lo = lo * lo if lo < mpf(1) / 4 else lo / 4
        if lo < mpf("1e-300"):
            raise ValueError("no solution above 1e-300")
    return lo, hi


def solve(f, t, lo, hi):
    """The root of log f(v) = log t on [lo, hi], in u = log v: bisection to a
    width of 1e-3 in u, then regula falsi with the Illinois modification to a
    width of 1e-30 in u."""
    lt = mpmath.log(t)
    u = illinois_root(lambda u: mpmath.log(f(mpmath.exp(u))) - lt,
                      mpmath.log(lo), mpmath.log(hi),
                      lambda a, b: b - a > mpf("1e-3"),
                      lambda a, b, u: b - a < mpf("1e-30"), 300)
    return mpmath.exp(u)


def row(kind, upper, target, x, df, ncp, want, cond, log_p=0):
    cells = {"x": x, "df": df, "ncp": ncp}
    cells[kind] = None
    fmt = lambda v: "" if v is None else repr(float(v))
    return ",".join([kind, "upper" if upper else "lower", str(log_p), repr(target),
                     fmt(cells["x"]), fmt(cells["df"]), fmt(cells["ncp"]),
                     "%.17g" % float(want), "%.3g" % float(cond)])


def quantile(upper, target, df, ncp):
    f = lambda v: tail(upper, v, df, ncp)
    m = mpf(df + ncp)
    lo, hi = bracket(f, target, m / 2, m * 2, not upper)
    x = solve(f, target, lo, hi)
    return x, condition(f, x, target)


def parameter(kind, upper, target, x, df, ncp, guess):
    if kind == "df":
        f = lambda v: tail(upper, x, v, ncp)
    else:
        f = lambda v: tail(upper, x, df, v)
    # Both parameters lower the lower tail and raise the upper one.
    lo, hi = bracket(f, target, mpf(guess) / 2, mpf(guess) * 2, upper)
    v = solve(f, target, lo, hi)
    return v, condition(f, v, target)


def main():
    rows = []
    # Quantiles over a grid of both tails.
    for df in (0.01, 1.0, 5.0, 100.0):
        for ncp in (0.0, 1.0, 10.0, 100.0):
            for target in (1e-300, 1e-30, 1e-5, 0.05, 0.5):
                # Lower-tail quantiles of df = 0.01 below about 1e-260 are
                # below the double range.
                if df < 1 and target < 0.05:
                    continue
                try:
                    x, c = quantile(False, target, df, ncp)
                except ValueError:  # below the double range (df = 1, 1e-300)
                    continue
                rows.append(row("x", False, target, None, df, ncp, x, c))
            for target in (1e-100, 1e-5, 0.05, 0.4):
                x, c = quantile(True, target, df, ncp)
                rows.append(row("x", True, target, None, df, ncp, x, c))
            print("quantiles", df, ncp, file=sys.stderr)
    # The degrees of freedom and the noncentrality at points of that grid.
    for df, ncp, x in ((1.0, 1.0, 3.0), (5.0, 10.0, 20.0), (100.0, 100.0, 150.0),
                       (5.0, 10.0, 60.0)):
        for upper, target in ((False, 0.05), (False, 0.5), (True, 0.05), (True, 1e-8)):
            try:
                v, c = parameter("df", upper, target, x, df, ncp, df)
                rows.append(row("df", upper, target, x, None, ncp, v, c))
            except ValueError:
                pass
            try:
                v, c = parameter("ncp", upper, target, x, df, ncp, ncp)
                rows.append(row("ncp", upper, target, x, df, None, v, c))
            except ValueError:
                pass
        print("parameters", df, ncp, x, file=sys.stderr)
    # A noncentrality beyond the driver's range.
    v, c = parameter("ncp", True, 0.025, 15000.0, 1.0, 0, 15000.0)
    rows.append(row("ncp", True, 0.025, 15000.0, 1.0, None, v, c))
    # A quantile from a log target far below the double range.
    f = lambda v: log_tails.log_tail(v, 1.0, 0.0, True)
    x = mpmath.findroot(lambda v: f(v) + 800, (mpf(1500), mpf(1700)), solver="anderson")
    h = x * mpf("1e-15")
    slope = (f(x + h) - f(x - h)) / (2 * h)
    rows.append(row("x", True, -800.0, None, 1.0, 0.0, x, abs(mpf(-800) / (x * slope)),
                    log_p=1))

    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "r", "inst", "tinytest", "inverses.csv")
    with open(path, "w") as out:
        out.write("# Generated by tools/reference_r_inverses.py (mpmath %s, %d digits): solutions\n"
                  "# of the noncentral chi-square distribution and their condition numbers;\n"
                  "# see the script for the columns.\n" % (mpmath.__version__, mp.dps))
        out.write("kind,tail,log_p,target,x,df,ncp,want,condition\n")
        for r in rows:
            out.write(r + "\n")
    print("wrote %d rows to %s" % (len(rows), os.path.normpath(path)), file=sys.stderr)


if __name__ == "__main__":
    main()
