#!/usr/bin/env python3
"""High-precision references for the density and the log tails at large
noncentrality, by two independent methods.

Writes tests/data/descent_density.csv (a grid) and tests/data/descent_random.csv
(a random sample of the whole domain, the standing audit): x, df, nonc, density, log_density,
log_small (the logarithm of the smaller tail: q above the mean df + nonc, p
below it) and lower (1 where the smaller tail is p), with mpmath at 40
significant digits (values printed to 20 digits; arguments are doubles
written with repr).

Method 1, the mixture in closed form. The Poisson mixture of central
densities sums to the Bessel form
  f(x) = 1/2 e^-(x + nonc)/2 (x/nonc)^(df/4 - 1/2) I_(df/2 - 1)(sqrt(nonc x)),
evaluated with mpmath's besseli on the log scale (its exponents are
unbounded, so a density of e^-5000 is as exact as one of 1e-3).

Method 2, the inversion integral. With m = df/2, a = nonc/2, b = x/2 and
phi(s) = a/s + b s - m ln s,
  f(x) = (1/2)(1/2 pi i) Int exp(phi(s) - a - b) ds
along the path of steepest descent through the saddle point s0 = (m + R)/(2b),
R = sqrt(m^2 + 4ab): s = s0 exp(sigma(v) + iv), sigma(v) = asinh(k v/sin v) -
asinh(k), k = m/(2 sqrt(ab)), on which phi is real, so that
  f(x) = s0/(2 pi) Int_0^pi exp(phi(s(v)) - a - b + sigma) (cos v + sigma' sin v) dv,
integrated by mpmath's adaptive Gauss-Legendre quadrature on pieces of width
1/sqrt(R), with phi evaluated at enough digits that its cancellation (phi is
of the size of R) leaves 40. The same path with the pole of 1/(1 - s)
gives the smaller tail,
  tail = (1/pi) |Int_0^pi exp(phi(s(v)) - a - b) Im[s (sigma' + i) / (1 - s)] dv|
  + (the pole's residue where the path passes beyond s = 1),
which method 1 checks at the points where mpmath's incomplete gamma mixture
is quick (here: the density's two methods must agree to 1e-28, and the tail
is taken from method 2 alone where the pole lies well off the path, E0 > 20;
nan elsewhere).

Grid: nonc in {1e3, 1e4, 1e6, 1e8, 2^32 - 1}, df in {1e-4, 0.5, 5, 100, 1e4,
1e6}, x at the mean and at the mean plus {-37, -10, -3, -0.5, 0.5, 3, 10,
37} standard deviations (those above 0), and x deeper (log density near -2e3
and -1e4); the seam where the rule hands back (R < 30): nonc in {1e3, 1200,
1500}, df in {1e-4, 1, 5, 40}, x in {1e-5, 0.01, 0.1, 0.5, 0.8}; and df in
{1e120, 1e200} with x = df (the body; nonc 1e3 and
2^32 - 1). The random sample: df log-uniform on [1e-4, 1e6], nonc
log-uniform on [1e-2, 2^32), x from 10 standard deviations below the mean to
60 above, 400 points; each row from method 1 where mpmath's Bessel series
converges, method 2 where R >= 30, both checked against each other where
both serve.
"""
import math
import os
import random
import sys

from multiprocessing import Pool

from mpmath.libmp import NoConvergence
from mpmath import mp, mpf, besseli, exp, log, sqrt, asinh, sin, cos, pi, quad, mpc, im, inf

DIGITS = 40
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


def fmt(v):
    return mp.nstr(v, 20) if v != 0 else "0"


def log_density_bessel(x, df, nonc):
    x, df, nonc = mpf(x), mpf(df), mpf(nonc)
    nu = df / 2 - 1
    z = sqrt(nonc * x)
    i = besseli(nu, z)
    return log(mpf(1) / 2) - (x + nonc) / 2 + (df / 4 - mpf(1) / 2) * log(x / nonc) + log(i)


def path(x, df, nonc):
    m, a, b = mpf(df) / 2, mpf(nonc) / 2, mpf(x) / 2
    r = sqrt(m * m + 4 * a * b)
    s0 = (m + r) / (2 * b)
    k = m / (2 * sqrt(a * b))
    phi0 = a / s0 + b * s0 - m * log(s0)
    e0 = a + b - phi0

    def sigma(v):
        return asinh(k * v / sin(v)) - asinh(k)

    def sigma_prime(v):
        q = v / sin(v)
        qp = (sin(v) - v * cos(v)) / sin(v) ** 2
        return k * qp / sqrt(1 + (k * q) ** 2)

    def s_of(v):
        return s0 * exp(mpc(sigma(v), v))

    def psi(v):
        s = s_of(v)
        return (a / s + b * s - m * log(s)).real - phi0

    return m, a, b, r, s0, e0, sigma, sigma_prime, s_of, psi


def pieces(r, psi):
    # Breakpoints 1/sqrt(R) apart until psi falls below -250 (or pi).
    step = 1 / sqrt(r)
    points = [mpf(0)]
    v = mpf(0)
    while True:
        v = v + step
        if v >= pi or psi(v) < -250:
            points.append(min(v, pi - mpf(10) ** (-DIGITS)))
            return points
        points.append(v)


def log_density_path(x, df, nonc):
    m, a, b, r, s0, e0, sigma, sigma_prime, s_of, psi = path(x, df, nonc)

    def f(v):
        return exp(psi(v) + sigma(v)) * (cos(v) + sigma_prime(v) * sin(v))

    integral = quad(f, pieces(r, psi))
    return log(s0 / (2 * pi)) - e0 + log(integral)


def log_small_tail_path(x, df, nonc):
    m, a, b, r, s0, e0, sigma, sigma_prime, s_of, psi = path(x, df, nonc)
    lower = s0 > 1  # x below the mean: the smaller tail is p

    def f(v):
        s = s_of(v)
        g = s * mpc(sigma_prime(v), 1) / (1 - s)
        return exp(psi(v)) * im(g)

    integral = quad(f, pieces(r, psi)) / pi
    # The path crosses the real axis at s0: for s0 < 1 the integral is q, for
    # s0 > 1 it is q + residue = q - 1 = -p. In both cases the smaller tail is
    # |integral| e^-E0.
    return lower, log(abs(integral)) - e0


def rows():
    grid = []
    for nonc in (1e3, 1e4, 1e6, 1e8, 2.0**32 - 1):
        for df in (1e-4, 0.5, 5.0, 100.0, 1e4, 1e6):
            mean = df + nonc
            sd = math.sqrt(2 * (df + 2 * nonc))
            for z in (-37, -10, -3, -0.5, 0, 0.5, 3, 10, 37):
                x = mean + z * sd
                if x > 0:
                    grid.append((x, df, nonc))
            # deeper: x far above and far below the mean
            grid.append((mean + 30 * sd + 4 * math.sqrt(1e4 * mean), df, nonc))
            grid.append((mean * 0.05, df, nonc))
    # Where the rule hands back (R < 30): deep lower tails at small x.
    for nonc in (1e3, 1200.0, 1500.0):
        for df in (1e-4, 1.0, 5.0, 40.0):
            for x in (1e-5, 0.01, 0.1, 0.5, 0.8):
                grid.append((x, df, nonc))
    for df in (1e120, 1e200):
        for nonc in (1e3, 2.0**32 - 1):
            grid.append((df, df, nonc))
    return grid


HEADER = (
    "# Generated by tools/reference_descent_density.py with mpmath at 40 digits.\n"
    "# Noncentral chi-square density at large noncentrality, by the Bessel form\n"
    "# and by the inversion integral on the path of steepest descent, which agree\n"
    "# to 1e-28 (where mpmath's Bessel series converges); log_small the log of the\n"
    "# smaller tail (lower = 1: p) from the inversion integral where E0 > 20, nan\n"
    "# elsewhere; density 0 where it lies below 1e-300; 20 digits.\n"
    "x,df,nonc,density,log_density,log_small,lower\n")


def row(point):
    x, df, nonc = point
    scale = max(1.0, math.log10(max(x, df)))
    mp.dps = DIGITS + 20 + int(scale)
    l1 = log_density_path(x, df, nonc)
    if df < 1e100:
        try:
            l2 = log_density_bessel(x, df, nonc)
        except NoConvergence:
            l2 = None  # mpmath's series too slow: method 2 alone
        if l2 is not None and abs(l1 - l2) > mpf(10) ** -28 * max(1, abs(l1)):
            raise SystemExit("methods disagree at %r %r %r: %s %s" % (x, df, nonc, l1, l2))
    # The smaller tail where the pole lies well off the path (E0 > 20, tails
    # below about 1e-9); nan elsewhere.
    s0, e0 = path(x, df, nonc)[4:6]
    if e0 > 20:
        lower, lt = log_small_tail_path(x, df, nonc)
    else:
        lower, lt = s0 > 1, None
    dens = exp(l1)
    return "%r,%r,%r,%s,%s,%s,%d\n" % (x, df, nonc, fmt(dens) if dens >= mpf(1e-300) else "0",
                                        fmt(l1), "nan" if lt is None else fmt(lt),
                                        1 if lower else 0)


def random_points(count, seed):
    # The audit: df log-uniform on [1e-4, 1e6], nonc log-uniform on [1e-2,
    # 2^32), x = mean + z sd with z uniform on [-10, 60] (x > 0), from Python's
    # random module.
    rng = random.Random(seed)
    points = []
    while len(points) < count:
        df = 10 ** rng.uniform(-4, 6)
        nonc = min(10 ** rng.uniform(-2, math.log10(2.0**32)), 2.0**32 - 1)
        sd = math.sqrt(2 * (df + 2 * nonc))
        x = df + nonc + rng.uniform(-10, 60) * sd
        if x > 0:
            points.append((x, df, nonc))
    return points


def random_row(point):
    # Method 1 where mpmath's Bessel series converges, else method 2; both
    # where both do (then they must agree). The smaller tail from method 2
    # where the path is concentrated (R >= 30) and the pole off it (E0 > 20).
    x, df, nonc = point
    mp.dps = DIGITS + 20 + int(max(1.0, math.log10(max(x, df))))
    m, a, b = mpf(df) / 2, mpf(nonc) / 2, mpf(x) / 2
    r = sqrt(m * m + 4 * a * b)
    try:
        l1 = log_density_bessel(x, df, nonc)
    except NoConvergence:
        l1 = None
    l2 = log_density_path(x, df, nonc) if r >= 30 or l1 is None else None
    if l1 is not None and l2 is not None and abs(l1 - l2) > mpf(10) ** -28 * max(1, abs(l1)):
        raise SystemExit("methods disagree at %r %r %r: %s %s" % (x, df, nonc, l1, l2))
    ld = l1 if l1 is not None else l2
    s0, e0 = path(x, df, nonc)[4:6]
    lower, lt = s0 > 1, None
    if r >= 30 and e0 > 20:
        lower, lt = log_small_tail_path(x, df, nonc)
    dens = exp(ld)
    return "%r,%r,%r,%s,%s,%s,%d\n" % (x, df, nonc, fmt(dens) if dens >= mpf(1e-300) else "0",
                                        fmt(ld), "nan" if lt is None else fmt(lt),
                                        1 if lower else 0)


def main():
    with Pool(int(os.environ.get("JOBS", "8"))) as pool:
        lines = pool.map(row, rows(), chunksize=1)
        sample = pool.map(random_row, random_points(400, 20270103), chunksize=1)
    with open(os.path.join(DATA, "descent_density.csv"), "w") as f:
        f.write(HEADER)
        f.writelines(lines)
    with open(os.path.join(DATA, "descent_random.csv"), "w") as f:
        f.write(HEADER.replace("at large noncentrality", "on a random sample (seed 20270103)"))
        f.writelines(sample)


if __name__ == "__main__":
    main()
