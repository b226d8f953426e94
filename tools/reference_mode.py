#!/usr/bin/env python3
"""High-precision references for the mode of the noncentral chi-square
distribution (the C++ interface's `mode`).

Writes tests/data/interface_mode.csv: df, nonc, mode, computed with mpmath at
40 significant digits (the mode printed to 20 digits, so strtod gives the
correctly rounded double; arguments are doubles written with repr).

The density, from the Bessel form (independent of the mixture the library
sums):
  f(x; k, nonc) = 1/2 e^-(x + nonc)/2 (x/nonc)^(k/4 - 1/2) I_(k/2 - 1)(sqrt(nonc x)).
Its slope is (f(x; k - 2, nonc) - f(x; k, nonc)) / 2, and with the Bessel
form the ratio of the two densities is
  f(x; k - 2) / f(x; k) = sqrt(nonc / x) I_(k/2 - 2)(z) / I_(k/2 - 1)(z),  z = sqrt(nonc x),
so the mode is the root of ln of that ratio, which falls with x; it is
bracketed from the mean by factors of 2 and found by mpmath's bisection-safe
solver (anderson) to 1e-40 relative, then checked: the slope's ratio minus 1
changes sign across mode (1 -+ 1e-30).

Rows: a grid of (df, nonc) across the seams of the rule (df just above 2,
df = 2 with nonc just above 2, small and large nonc), then a random sample
(--seed, default 20270103): df log-uniform in [2, 10^3.5] (one in five exactly
2, with nonc above 2), nonc log-uniform in [1e-3, 10^3.5] (mpmath's Bessel series
cost grows with sqrt(nonc x); the interface's own tests cover larger nonc
through the density's slope).

Usage (from the repository root, Debian's python3-mpmath):
  /usr/bin/python3 tools/reference_mode.py [--seed N] [--rows N]
"""
import argparse
import random

import mpmath as mp

mp.mp.dps = 40


def log_ratio(x, k, nonc):
    z = mp.sqrt(nonc * x)
    return mp.log(mp.sqrt(nonc / x) * mp.besseli(k / 2 - 2, z, maxterms=10**6) / mp.besseli(k / 2 - 1, z, maxterms=10**6))


def mode(df, nonc):
    k, lam = mp.mpf(df), mp.mpf(nonc)
    g = lambda x: log_ratio(x, k, lam)
    x = k + lam
    if g(x) < 0:
        hi = x
        lo = x / 2
        while g(lo) < 0:
            lo /= 2
    else:
        lo = x
        hi = 2 * x
        while g(hi) > 0:
            hi *= 2
    root = mp.findroot(g, (lo, hi), solver="anderson", tol=mp.mpf(10) ** -70)
    eps = mp.mpf(10) ** -30
    assert g(root * (1 - eps)) > 0 > g(root * (1 + eps)), (df, nonc)
    return root


def grid():
    rows = []
    for df in (2.0, 2.0000001, 2.5, 3.0, 5.0, 10.0, 100.0, 1e3):
        for nonc in (1e-3, 0.5, 2.0000001, 3.0, 30.0, 1e3):
            if df == 2.0 and nonc <= 2.0:
                continue
            rows.append((df, nonc))
    return rows


def sample(seed, n):
    rng = random.Random(seed)
    rows = []
    for i in range(n):
        nonc = 10 ** rng.uniform(-3, 3.5)
        if i % 5 == 0:
            rows.append((2.0, 2.0 + 10 ** rng.uniform(-6, 3.5)))
        else:
            rows.append((10 ** rng.uniform(0.30103, 3.5), nonc))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=20270103)
    ap.add_argument("--rows", type=int, default=60)
    ap.add_argument("--out", default="tests/data/interface_mode.csv")
    args = ap.parse_args()
    rows = grid() + sample(args.seed, args.rows)
    with open(args.out, "w") as f:
        f.write("# The mode of the noncentral chi-square distribution: the root of the\n")
        f.write("# density's slope, from the Bessel form at 40 digits (tools/reference_mode.py,\n")
        f.write(f"# seed {args.seed}). Columns: df, nonc, mode (20 digits).\n")
        f.write("df,nonc,mode\n")
        for df, nonc in rows:
            print(df, nonc, flush=True)
            f.write(f"{df!r},{nonc!r},{mp.nstr(mode(df, nonc), 20)}\n")


if __name__ == "__main__":
    main()
