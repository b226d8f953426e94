#!/usr/bin/env python3
"""Reference values of the regularised incomplete gamma ratios P(a, x), Q(a, x).

Writes tests/data/gratio.csv: a grid of shapes a from 1e-10 to 1e10 and
arguments x from 0 to 1000 a, with every boundary of the region map of the
incomplete gamma ratio sampled on both sides (a = 1/2, 1 and each level's
large-shape limit; x = 0.25, 1.1, ln 10, each level's large-argument limit,
x = a, |1 - x/a| = 0.4 and each level's small-deviation limit).

P and Q are computed with mpmath at 60 significant digits: Q as the
regularised upper incomplete gamma function, P from the Kummer series
x^a e^-x / Gamma(a+1) 1F1(1; a+1; x); one of them is formed as the complement
of the other only where the other is below 1/2, so the smaller ratio is never
a difference of nearly equal numbers. Both are
rounded to the nearest double and printed with 17 significant digits.

The column front, x^a e^-x / Gamma(a), is x times the density: the change
of P when x changes by one unit of its own relative size, so eps * front is
the error that the rounding of the argument (or of x/a) alone may cause.

For each accuracy level k (1, 2, 3) two label columns tell which method the
region rules choose at that point and which ratio it computes directly, so a
test can report errors per method:
  method_k:  0 exact pair or saturation, 1 erf formula (a = 1/2),
             2 small-x series, 4 finite sum, 8 Taylor series for P,
             9 continued fraction for Q, 10 asymptotic series for Q,
             11 uniform asymptotic expansion; plus 100 times the front factor
             the series uses: 300 + 9 for a < 1, 500 + m for Gamma(a),
             600 + m for Stirling's series.
  direct_k:  0 when P is computed directly, 1 when Q is.
The labels are computed here from the region rules in double precision; at a
seam the library's own rounding may pick the neighbouring method.

Usage: tools/reference_gratio.py [output path]
"""
import math
import os
import sys

import mpmath

mpmath.mp.dps = 60

TARGET = (5e-15, 5e-7, 0.0005)
LARGE_SHAPE = (20.0, 14.0, 10.0)
SMALL_DEVIATION = (0.00025, 0.025, 0.14)
LARGE_ARGUMENT = (31.0, 17.0, 9.7)
LN10 = 2.30258509299405


def rlog(lam):
    lam = mpmath.mpf(lam)
    return float(lam - 1 - mpmath.log(lam))


def label(a, x, k):
    """(method, direct) for level index k (0, 1, 2) by the region rules."""
    if a * x == 0.0:
        return 0, 0
    if a < 1.0:
        if a == 0.5:
            return 1, (0 if x < 0.25 else 1)
        if x < 1.1:
            zeta = a * math.log(x)
            residual = zeta > -0.13394 if x < 0.25 else a < x / 2.59
            return 2, (1 if residual else 0)
        u = a * math.exp(a * math.log(x) - x)
        return (0, 0) if u == 0.0 else (309, 1)
    front = 500
    if a >= LARGE_SHAPE[k]:
        lam = x / a
        sigma = (0.5 - lam) + 0.5
        psi = rlog(lam)
        if psi >= 700.0 / a:
            return 0, 0
        if abs(sigma) <= SMALL_DEVIATION[k] / math.sqrt(a) or abs(sigma) <= 0.4:
            return 11, (0 if lam < 1.0 else 1)
        front = 600
    elif not (a > x or x >= LARGE_ARGUMENT[k]) and float(int(2 * a)) == 2 * a:
        return 4, 1
    if x <= max(a, LN10):
        return front + 8, 0
    if x < LARGE_ARGUMENT[k]:
        return front + 9, 1
    return front + 10, 1


def shapes():
    base = [1e-10, 1e-6, 1e-3, 0.01, 0.1, 0.3, 0.7, 0.9, 1.5, 2.0, 2.5, 3.0,
            3.7, 5.0, 7.3, 12.0, 15.5, 25.0, 30.0, 50.0, 100.0, 1e3, 1e4,
            1e5, 1e6, 1e8, 1e10]
    seams = [0.5, 1.0] + list(LARGE_SHAPE)
    out = set(base)
    for s in seams:
        out.update([s, s * (1 - 1e-9), s * (1 + 1e-9)])
    return sorted(out)


def arguments(a):
    ratios = [1e-3, 0.1, 0.5, 0.9, 0.99, 0.999, 1.0, 1.001, 1.01, 1.1, 2.0,
              5.0, 10.0, 100.0, 1000.0]
    xs = {0.0}
    xs.update(a * r for r in ratios)
    # |sigma| = 0.4 on both sides of x = a.
    for r in (0.6, 1.4):
        xs.update([a * r * (1 - 1e-6), a * r * (1 + 1e-6)])
    # The small-deviation limit of each level, on both sides.
    for d in SMALL_DEVIATION:
        for side in (-1.0, 1.0):
            r = d / math.sqrt(a)
            if r < 0.4:
                xs.update([a * (1 + side * r * 0.99), a * (1 + side * r * 1.01)])
    # The absolute seams in x.
    for s in [0.25, 1.1, LN10] + list(LARGE_ARGUMENT):
        xs.update([s * (1 - 1e-6), s, s * (1 + 1e-6)])
    return sorted(v for v in xs if v <= max(1000.0 * a, 40.0))


def lower_ratio(a, x):
    """P(a, x) = x^a e^-x / Gamma(a + 1) * 1F1(1; a + 1; x), or 0 where it is
    below the smallest double by far."""
    log_front = a * mpmath.log(x) - x - mpmath.loggamma(a + 1)
    if log_front < -800:
        return mpmath.mpf(0)
    return mpmath.exp(log_front) * mpmath.hyp1f1(1, a + 1, x, maxterms=10**7)


def upper_ratio(a, x):
    """Q(a, x), mpmath's regularised upper incomplete gamma function."""
    return mpmath.gammainc(a, x, mpmath.inf, regularized=True)


def reference(a, x):
    """(P, Q) as doubles. The ratio of the tail that x lies in (P for x < a)
    comes from its own formula; the other is its complement at 60 digits when
    the first is below 1/2 (no cancellation), else from its own formula too."""
    if x == 0.0:
        return 0.0, 1.0
    am = mpmath.mpf(a)
    xm = mpmath.mpf(x)
    if x < a:
        p = lower_ratio(am, xm)
        q = 1 - p if p < 0.5 else upper_ratio(am, xm)
    else:
        q = upper_ratio(am, xm)
        p = 1 - q if q < 0.5 else lower_ratio(am, xm)
    return float(p), float(q)


def front_factor(a, x):
    """x^a e^-x / Gamma(a), which is x times the density: how far P moves when
    x moves by one unit of its own relative size. It bounds the effect of the
    rounding of x/a that every method for large shapes starts from."""
    if x == 0.0:
        return 0.0
    am = mpmath.mpf(a)
    xm = mpmath.mpf(x)
    return float(mpmath.exp(am * mpmath.log(xm) - xm - mpmath.loggamma(am)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "tests", "data", "gratio.csv")
    rows = []
    for a in shapes():
        for x in arguments(a):
            p, q = reference(a, x)
            front = front_factor(a, x)
            labels = []
            for k in range(3):
                labels.extend(label(a, x, k))
            rows.append((a, x, p, q, front, labels))
    with open(path, "w") as out:
        out.write("# Regularised incomplete gamma ratios P(a, x) and Q(a, x).\n")
        out.write("# Generated by tools/reference_gratio.py with mpmath "
                  f"{mpmath.__version__} at {mpmath.mp.dps} significant digits;\n")
        out.write("# the smaller of p and q computed directly, both rounded to double.\n")
        out.write("# Columns: a, x, p, q, front = x^a e^-x / Gamma(a) (x times the density),\n"
                  "# then per level k = 1, 2, 3 the method "
                  "the region rules choose\n# (method_k) and whether it "
                  "computes p (direct_k = 0) or q (1) directly;\n# the codes "
                  "are listed in the script.\n")
        out.write("a,x,p,q,front,method_1,direct_1,method_2,direct_2,method_3,direct_3\n")
        for a, x, p, q, front, labels in rows:
            out.write(f"{a:.17g},{x:.17g},{p:.17g},{q:.17g},{front:.17g},"
                      + ",".join(str(v) for v in labels) + "\n")
    print(f"{len(rows)} rows written to {path}")


if __name__ == "__main__":
    main()
