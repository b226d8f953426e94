#!/usr/bin/env python3
"""Reference solutions of the three inversions of the noncentral chi-square
distribution: the quantile x, the degrees of freedom df and the
noncentrality nonc that give a lower-tail probability p.

Writes tests/data/inversions.csv. For every grid point (df, nonc, p), with
df in {0.5, 1, 3, 10, 50, 200}, nonc in {0.01, 0.5, 5, 50, 500, 5000} and
p in {1e-6, 0.01, 0.1, 0.5, 0.9, 0.99, 0.999999} (each p taken as the double
nearest to it, exactly):
  which 2: x*, the exact p quantile, rounded to the nearest double x;
  which 3: the df that gives P(X <= x) = p for that double x and nonc;
  which 4: the nonc that gives P(X <= x) = p for that double x and df.
So each row's inputs are doubles and its sought value is the exact solution
for exactly those inputs, rounded to double.

The distribution function is the Poisson mixture
  P(x; df, nonc) = sum_j e^-l l^j / j! P(df/2 + j, x/2),  l = nonc/2,
with the regularised lower incomplete gamma ratio P(a, y) from mpmath at a
top index J beyond which the Poisson weights sum to less than 1e-45 of the
centre weight, and the exact recurrence
  P(a - 1, y) = P(a, y) + y^(a-1) e^-y / Gamma(a)
downward from there (each step adds, so no digits cancel), at 50
significant digits, until below the centre a bound on the terms left out
(the last weight times the geometric sum of the falling weights) is below
1e-45 of the sum. As an independent check, before the grid
is solved, the mixture is compared at a few points with the direct numerical
integral of the density
  f(t) = e^-(t + nonc)/2 (t/nonc)^(df/4 - 1/2) I_(df/2-1)(sqrt(nonc t)) / 2
(mpmath quad over u = t^(1/4), and besseli); the script stops if they differ by more than
1e-25 relative. Roots are found in the logarithm of the sought value by
the Illinois variant of false position, safeguarded by bisection, to a
relative width of 1e-40.

Columns: which, p, x, df, nonc (17 significant digits); the sought column of
each row holds the reference solution. Run time: about a minute with the
worker processes it starts.

Usage: tools/reference_inversions.py [output path]
"""
import multiprocessing
import os
import sys

import mpmath
from mpmath import mp, mpf

mp.dps = 50

DF = (0.5, 1.0, 3.0, 10.0, 50.0, 200.0)
NONC = (0.01, 0.5, 5.0, 50.0, 500.0, 5000.0)
PROBABILITIES = (1e-6, 0.01, 0.1, 0.5, 0.9, 0.99, 0.999999)
TAIL_TOLERANCE = mpf("1e-45")


def nc_cdf(x, df, nonc):
    """P(X <= x) of the noncentral chi-square distribution, as a Poisson mixture."""
    x, df, nonc = mpf(x), mpf(df), mpf(nonc)
    if x <= 0:
        return mpf(0)
    y = x / 2
    if nonc == 0:
        return mpmath.gammainc(df / 2, 0, y, regularized=True)
    lam = nonc / 2
    m = int(mpmath.floor(lam))
    w_m = mpmath.exp(m * mpmath.log(lam) - lam - mpmath.loggamma(m + 1))
    # Top index: beyond it the Poisson weights add up to at most 1e-45 of the
    # centre weight, and the central probabilities only fall with the index,
    # so what lies beyond is below 1e-45 of the centre's contribution.
    top, w_top = m, w_m
    while True:
        top += 1
        w_top = w_top * lam / top
        ratio = lam / (top + 1)
        if ratio < 1 and w_top * ratio / (1 - ratio) <= TAIL_TOLERANCE * w_m:
            break
    a = df / 2 + top
    p = mpmath.gammainc(a, 0, y, regularized=True)
    total = w_top * p
    # Downward: P(a - 1, y) = P(a, y) + y^(a-1) e^-y / Gamma(a); every step
    # adds, so no digits are lost.
    t = mpmath.exp((a - 1) * mpmath.log(y) - y - mpmath.loggamma(a))
    w, j = w_top, top
    while j > 0:
        p += t
        a -= 1
        t = t * a / y if a > 0 else mpf(0)
        w = w * j / lam
        j -= 1
        total += w * p
        ratio = j / lam
        if j < m and w * ratio / (1 - ratio) <= TAIL_TOLERANCE * total:
            break
    return total


def density_integral(x, df, nonc):
    x, df, nonc = mpf(x), mpf(df), mpf(nonc)
    order = df / 2 - 1

    def f(t):
        return (mpmath.exp(-(t + nonc) / 2) * (t / nonc) ** (df / 4 - mpf(1) / 2)
                * mpmath.besseli(order, mpmath.sqrt(nonc * t)) / 2)

    # t = u^4 takes the singularity t^(df/2 - 1) at 0 out of the integrand.
    def g(u):
        return f(u ** 4) * 4 * u ** 3 if u > 0 else mpf(0)

    mean = df + nonc
    ends = [0, x] if x <= mean else [0, mean, x]
    return mpmath.quad(g, [mpmath.root(mpf(e), 4) for e in ends])


def cross_check():
    for x, df, nonc in ((2.5, 3.0, 0.5), (20.0, 10.0, 5.0), (70.0, 3.0, 50.0), (40.0, 0.5, 50.0)):
        mixture = nc_cdf(x, df, nonc)
        integral = density_integral(x, df, nonc)
        if abs(mixture - integral) > mpf("1e-25") * abs(integral):
            sys.exit(f"mixture and density integral differ at x={x} df={df} nonc={nonc}: "
                     f"{mpmath.nstr(mixture, 30)} vs {mpmath.nstr(integral, 30)}")


def illinois(g, a, b, g_a, g_b):
    """Root of g between a and b, where g changes sign, by the Illinois variant
    of false position, with a bisection whenever the bracket fails to halve."""
    width = abs(b - a)
    for _ in range(1000):
        if abs(b - a) <= mpf("1e-40") * max(1, abs(a), abs(b)):
            break
        c = (a * g_b - b * g_a) / (g_b - g_a)
        if not min(a, b) < c < max(a, b):
            c = (a + b) / 2
        g_c = g(c)
        if g_c == 0:
            return c
        if g_c * g_b < 0:
            a, g_a = b, g_b
        else:
            g_a = g_a / 2
        b, g_b = c, g_c
        if abs(b - a) > width / 2:
            c = (a + b) / 2
            g_c = g(c)
            if g_c == 0:
                return c
            if g_c * g_b < 0:
                a, g_a = b, g_b
            b, g_b = c, g_c
        width = abs(b - a)
    else:
        raise RuntimeError("no convergence")
    return b


def solve(f, lo, hi):
    """Root of the monotone f on (0, inf), found in the logarithm of its argument
    (so the tolerance is relative) in a bracket grown from [lo, hi] until f
    changes sign."""
    u_lo, u_hi = mpmath.log(lo), mpmath.log(hi)
    f_lo, f_hi = f(lo), f(hi)
    for _ in range(200):
        if f_lo * f_hi <= 0:
            break
        u_lo, u_hi = u_lo - 1, u_hi + 1
        f_lo, f_hi = f(mpmath.exp(u_lo)), f(mpmath.exp(u_hi))
    else:
        raise RuntimeError("no bracket")
    if f_lo == 0:
        return mpmath.exp(u_lo)
    if f_hi == 0:
        return mpmath.exp(u_hi)
    return mpmath.exp(illinois(lambda v: f(mpmath.exp(v)), u_lo, u_hi, f_lo, f_hi))


def solve_point(point):
    df, nonc, p = point
    target = mpf(p)
    mean = df + nonc
    sd = float(mpmath.sqrt(2 * (df + 2 * nonc)))
    x_star = solve(lambda x: nc_cdf(x, df, nonc) - target,
                   mpf(max(mean - sd, mean / 4)), mpf(mean + sd))
    x = float(x_star)
    df_star = solve(lambda v: target - nc_cdf(x, v, nonc), mpf(df) / 2, mpf(df) * 2)
    nonc_star = solve(lambda v: target - nc_cdf(x, df, v), mpf(nonc) / 2, mpf(nonc) * 2)
    return [(2, p, x, df, nonc), (3, p, x, float(df_star), nonc),
            (4, p, x, df, float(nonc_star))]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "data",
                                                              "inversions.csv")
    cross_check()
    grid = [(df, nonc, p) for df in DF for nonc in NONC for p in PROBABILITIES]
    with multiprocessing.Pool() as pool:
        solved = pool.map(solve_point, grid, chunksize=1)
    with open(path, "w") as out:
        out.write("# Solutions of the noncentral chi-square inversions: which 2 the quantile x,\n")
        out.write("# which 3 the degrees of freedom df, which 4 the noncentrality nonc, each for\n")
        out.write("# the lower-tail probability p and the two other parameters of the row.\n")
        out.write("# Generated by tools/reference_inversions.py with mpmath at 50 digits\n")
        out.write("# (mixture of regularised incomplete gamma ratios, checked against the\n")
        out.write("# integrated density); values rounded to double, 17 significant digits.\n")
        out.write("# Columns: which, p, x, df, nonc; the sought column holds the solution.\n")
        out.write("which,p,x,df,nonc\n")
        for rows in solved:
            for which, p, x, df, nonc in rows:
                out.write(f"{which},{p:.17g},{x:.17g},{df:.17g},{nonc:.17g}\n")
    print(f"{3 * len(grid)} rows written to {path}")


if __name__ == "__main__":
    main()
