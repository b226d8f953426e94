#!/usr/bin/env python3
"""High-precision references for the C++ interface's log tails and density.

Writes
  tests/data/interface_log_tails.csv   x, df, nonc, log_p, log_q
  tests/data/interface_density.csv     x, df, nonc, density, log_density
  tests/data/interface_sample.csv      x, df, nonc, p, q (a random sample)
computed with mpmath at 40 significant digits (values printed to 20 digits,
so strtod gives the correctly rounded double; arguments are doubles written
with repr).

Log tails. With a = df/2, y = x/2, lambda = nonc/2 and the Poisson weights
w_j = e^-lambda lambda^j / j!,
  P(X <= x) = sum_j w_j P(a + j, y),   P(X > x) = sum_j w_j Q(a + j, y),
the smaller tail (q above the mean df + nonc, p below it) is summed
directly, each ratio from mpmath's regularized gammainc, which carries values
far below the double range (mpmath's exponents are unbounded), so log q of
-1e5 is as exact as log q of -1; the other tail is log1p of minus it. The sum
runs over the window of indices whose approximate contribution (from
loggamma) lies within e^-90 of the largest, widened by a margin; beyond each
end the contributions fall at least geometrically, so the rest is at most
c^2 / (c_inner - c) for the end contribution c, which is checked to be below
1e-30 of the sum.

Density. From the Bessel form, independent of the mixture:
  f(x) = 1/2 e^-(x + nonc)/2 (x/nonc)^(df/4 - 1/2) I_(df/2 - 1)(sqrt(nonc x)),
with mpmath's besseli; for nonc = 0 the central density
  f(x) = (x/2)^(df/2 - 1) e^(-x/2) / (2 Gamma(df/2)).
It is cross-checked against the mixture sum_j w_j f_c(x; df + 2j) to 1e-25
on every row; where mpmath's besseli does not converge (large order and
argument together) the mixture alone is the reference. Rows whose density lies below 1e-300 keep only the log
density as a reference for the value (the density column holds 0).

Random sample (for the inverses: each row's x, df and nonc are the solutions
for its p and its q): df log-uniform on [0.05, 2000], nonc 0 for one row in
eight and log-uniform on [1e-3, 1000] otherwise, x = (df + nonc) e^u with u
uniform on [-3, 1.5] (or the mean's square root times 50 above it for one
row in eight, deep in the upper tail), from Python's random module with seed
20261225; rows whose smaller tail falls below 1e-300 are left out. The
smaller tail is summed directly, the other is its complement at 40 digits.

Grid: df in {0.5, 1, 3, 10, 100, 1e4}, nonc in {0, 0.5, 10, 1000, 1e5}, and x
at multiples 1e-3, 0.1, 0.5, 1, 2 and 5 of the mean df + nonc (the density),
and deep tails: x far above the mean (log q from -1e2 to -1e5) and far
below it (log p from -1e2 to -1e4).
"""
import math
import os
import random
import sys

from mpmath.libmp import NoConvergence
from mpmath import mp, mpf, besseli, exp, gamma, gammainc, log, loggamma, log1p, sqrt

mp.dps = 40

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


def fmt(v):
    return "0" if v == 0 else mp.nstr(v, 20)


def window(x, df, nonc, upper):
    """Indices j whose contribution to the tail may matter."""
    a, y, lam = mpf(df) / 2, mpf(x) / 2, mpf(nonc) / 2
    if lam == 0:
        return [0]

    def approx(j):
        lw = j * log(lam) - lam - loggamma(j + 1)
        lt = (a + j) * log(y) - y - loggamma(a + j + 1)
        return lw + lt

    # The largest contribution lies near j (a + j) = lambda y.
    jstar = int((-a + sqrt(a * a + 4 * lam * y)) / 2)
    best = approx(jstar)
    lo = jstar
    while lo > 0 and approx(lo - 1) > best - 90:
        lo -= 1
    hi = jstar
    while approx(hi + 1) > best - 90:
        hi += 1
    # The factor beside the term (the ratio's series or fraction) moves the
    # peak by a few indices: widen by a margin (checked in tail()).
    margin = 20 + int(3 * sqrt(hi - lo + 1))
    return list(range(max(0, lo - margin), hi + margin + 1))


def tail(x, df, nonc, upper):
    a, y, lam = mpf(df) / 2, mpf(x) / 2, mpf(nonc) / 2
    js = window(x, df, nonc, upper)
    contributions = []
    for j in js:
        w = exp(-lam) * lam**j / gamma(j + 1) if lam > 0 else mpf(1)
        if upper:
            r = gammainc(a + j, y, mp.inf, regularized=True)
        else:
            r = gammainc(a + j, 0, y, regularized=True)
        contributions.append(w * r)
    total = sum(contributions)
    # What the window leaves out: beyond each end the contributions fall at
    # least geometrically (their ratio falls away from the peak), so the rest
    # is at most c^2 / (c_inner - c) for the end contribution c.
    if len(js) == 1:  # nonc = 0: the central ratio alone
        return total
    ends = [(contributions[-1], contributions[-2])]
    if js[0] > 0:
        ends.append((contributions[0], contributions[1]))
    for c, inner in ends:
        if c > 0 and not (c < inner and c * c / (inner - c) < mpf(10) ** -30 * total):
            sys.exit(f"window too narrow at {x} {df} {nonc}")
    return total


def density(x, df, nonc):
    x, df, nonc = mpf(x), mpf(df), mpf(nonc)
    if nonc == 0:
        return (x / 2) ** (df / 2 - 1) * exp(-x / 2) / (2 * gamma(df / 2))
    return (exp(-(x + nonc) / 2) / 2 * (x / nonc) ** (df / 4 - mpf(1) / 2)
            * besseli(df / 2 - 1, sqrt(nonc * x)))


def density_mixture(x, df, nonc):
    x, a, lam = mpf(x), mpf(df) / 2, mpf(nonc) / 2
    y = x / 2
    js = window(x, df, nonc, False)
    s = mpf(0)
    for j in js:
        w = exp(-lam) * lam**j / gamma(j + 1) if lam > 0 else mpf(1)
        s += w * y ** (a + j - 1) * exp(-y) / gamma(a + j) / 2
    return s


def log_tail_rows():
    rows = []
    # Deep upper tails: x far above the mean.
    for df, nonc, xs in [
        (3.0, 10.0, [300.0, 2000.0, 20000.0, 200000.0]),
        (0.5, 0.5, [500.0, 5000.0, 200000.0]),
        (10.0, 1000.0, [3000.0, 30000.0, 200000.0]),
        (100.0, 0.0, [2000.0, 20000.0, 200000.0]),
        (1e4, 1e5, [3e5, 6e5]),
        (1.0, 1000.0, [5000.0, 50000.0]),
    ]:
        rows += [(x, df, nonc) for x in xs]
    # Deep lower tails: x far below the mean.
    for df, nonc, xs in [
        (10.0, 10.0, [1e-30, 1e-100, 1e-250]),
        (100.0, 0.5, [1e-3, 1e-10, 1e-60]),
        (1000.0, 100.0, [1.0, 100.0]),
        (3.0, 1000.0, [1e-5, 10.0]),
        (1e4, 1e5, [2e4, 5e4]),
        (0.5, 0.0, [1e-300, 1e-200]),
    ]:
        rows += [(x, df, nonc) for x in xs]
    return rows


def density_rows():
    rows = []
    for df in [0.5, 1.0, 3.0, 10.0, 100.0, 1e4]:
        for nonc in [0.0, 0.5, 10.0, 1000.0, 1e5]:
            mean = df + nonc
            for m in [1e-3, 0.1, 0.5, 1.0, 2.0, 5.0]:
                rows.append((m * mean, df, nonc))
    return rows


def sample_rows(count):
    rng = random.Random(20261225)
    rows = []
    while len(rows) < count:
        df = float(repr(math.exp(rng.uniform(math.log(0.05), math.log(2000.0)))))
        nonc = 0.0 if rng.random() < 0.125 else math.exp(rng.uniform(math.log(1e-3), math.log(1e3)))
        nonc = float(repr(nonc))
        mean = df + nonc
        if rng.random() < 0.125:
            x = mean + 50.0 * math.sqrt(mean) * rng.uniform(0.5, 1.0)
        else:
            x = mean * math.exp(rng.uniform(-3.0, 1.5))
        x = float(repr(x))
        upper = x > mean
        small = tail(x, df, nonc, upper)
        if small < mpf(10) ** -300:
            continue
        p, q = (1 - small, small) if upper else (small, 1 - small)
        rows.append(f"{x!r},{df!r},{nonc!r},{fmt(p)},{fmt(q)}")
    return rows


def main():
    out = sample_rows(160)
    with open(os.path.join(DATA, "interface_sample.csv"), "w") as f:
        f.write("# Generated by tools/reference_interface.py with mpmath at 40 digits.\n")
        f.write("# A random sample (seed 20261225) of noncentral chi-square points: x, df,\n")
        f.write("# nonc and both tails, the smaller summed directly, 20 digits; each row's\n")
        f.write("# x, df and nonc are the solutions of the inverses for its p and its q.\n")
        f.write("x,df,nonc,p,q\n")
        f.write("\n".join(out) + "\n")

    out = []
    for x, df, nonc in log_tail_rows():
        # The smaller tail summed directly (above the mean: q), the other as
        # log1p of minus it, exact at 40 digits.
        upper = x > df + nonc
        small = tail(x, df, nonc, upper)
        if not small < mpf(1) / 4:
            sys.exit(f"row not in a tail: {x} {df} {nonc}")
        log_small, log_large = log(small), log1p(-small)
        log_p, log_q = (log_large, log_small) if upper else (log_small, log_large)
        out.append(f"{x!r},{df!r},{nonc!r},{fmt(log_p)},{fmt(log_q)}")
        print(out[-1], file=sys.stderr)
    with open(os.path.join(DATA, "interface_log_tails.csv"), "w") as f:
        f.write("# Generated by tools/reference_interface.py with mpmath at 40 digits.\n")
        f.write("# Noncentral chi-square log tails, each summed directly as a mixture of\n")
        f.write("# mpmath's regularized gammainc (unbounded exponents), 20 digits; deep\n")
        f.write("# upper (log q to -1e5) and lower (log p to -1e4) tails.\n")
        f.write("x,df,nonc,log_p,log_q\n")
        f.write("\n".join(out) + "\n")

    out = []
    for x, df, nonc in density_rows():
        g = density_mixture(x, df, nonc)
        try:
            f = density(x, df, nonc)
        except NoConvergence:
            f = g  # the Bessel function's series does not settle: the mixture alone
        if abs(f - g) > mpf(10) ** -25 * f:
            sys.exit(f"density forms disagree at {x} {df} {nonc}: {f} {g}")
        shown = f if f >= mpf(10) ** -300 else mpf(0)
        out.append(f"{x!r},{df!r},{nonc!r},{fmt(shown)},{fmt(log(f))}")
    with open(os.path.join(DATA, "interface_density.csv"), "w") as f:
        f.write("# Generated by tools/reference_interface.py with mpmath at 40 digits.\n")
        f.write("# Noncentral chi-square density from the Bessel form (the central form for\n")
        f.write("# nonc = 0), checked against the mixture to 1e-25; 20 digits. density is 0\n")
        f.write("# where it lies below 1e-300 (log_density holds the reference there).\n")
        f.write("x,df,nonc,density,log_density\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
