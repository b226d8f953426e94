#!/usr/bin/env python3
"""High-precision reference values for the noncentral chi-square cumulative.

Writes tests/data/cumchn.csv: one row per (x, df, nonc) with
  p = P(X <= x) and q = P(X > x)
for X noncentral chi-square with df degrees of freedom and noncentrality
nonc, each computed directly (neither as the complement of the other) with
mpmath at 40 significant digits and printed to 20 digits, so that strtod
gives the correctly rounded double. Arguments are doubles written with repr.

Method (independent of the library's code). With a = df/2, y = x/2,
lambda = nonc/2, the Poisson weights w_j = e^-lambda lambda^j / j! and the
Poisson(y)-type terms t_k = y^(a+k) e^-y / Gamma(a+k+1), the incomplete gamma
ratios satisfy P(a+j, y) = sum_{k>=j} t_k and
Q(a+j, y) = Q(a, y) + sum_{k<j} t_k. Exchanging the sums gives two series of
positive terms only, free of cancellation:
  p = sum_k t_k W_k,              W_k = sum_{j<=k} w_j   (Poisson cdf)
  q = Q(a, y) + sum_k t_k V_k,    V_k = sum_{j>k} w_j    (Poisson survival)
Each series runs over a window of k; the parts left out are bounded
rigorously (by a Poisson tail of the weights, or by a geometric bound on the
t_k), and each bound is below 1e-28 of the value, which is checked. The
window is widened until it is. Q(a, y) for the small shape a = df/2 comes
from mpmath's regularized gammainc.

Cross-checks run at the end and must pass, otherwise nothing is written:
  * p + q = 1 to 1e-25 wherever both exceed 1e-20 (the two series share no
    term, so this checks both);
  * a subset (0.1 <= nonc <= 100, values above 1e-200) against direct
    numerical integration of the density (substituting s = u^4 near 0)
      f(x) = 1/2 e^-(x+nonc)/2 (x/nonc)^(df/4-1/2) I_(df/2-1)(sqrt(nonc x))
    with mp.quad and besseli, agreeing to 1e-20;
  * six cases where a plainly summed mixture goes wrong (an absolute floor
    on the running sum, a fixed relative stop, q formed as 1 - p, a limit of
    1000 steps per direction, a centre term that underflows) and the large
    noncentrality case, against true values quoted to 14 or 15 digits
    computed independently.

Grid: df in {0.5, 1, 2, 5, 10, 30, 100, 200}, nonc from 1e-3 to 1e6, and x
at (approximately) the lower-tail probabilities 1e-12, 1e-8, 1e-4, 1e-2, 0.1,
0.3, 0.5 and the upper-tail probabilities 0.3, 0.1, 1e-2, 1e-4, 1e-8, 1e-12
of each distribution (located by a low-precision root search on the same
series; the stored p and q belong to the stored x whatever the search
hit). A smaller set of deep-tail rows has tail probabilities near 1e-30,
1e-100, 1e-200 and 1e-290. Rows whose smaller value falls below 1e-300 are
omitted.

Wide range (set 3): nonc from 1e7 to just below 2^32 and df from 1e4 to 1e6,
at tail probabilities from 1e-300 to 1/2 (located by Sankaran's normal
approximation, since the float series is slow there), and points just either
side of each seam of the library's methods: the centre index 12 and shape 12
where the centre's exponents change form, x/2 at half and twice the centre
shape, the large-shape limit 20 of the incomplete gamma ratio, its underflow
exponent near shape 51, the halving limit x = 2^-1021 and the last
noncentralities below 2^32.
Cases found wrong (set 4): points where the centre's exponents lost digits
(large nonc or df), where p was not monotone in df or a search for df failed
with a solution present, lower tails near 1e-300 and at tiny x, and the
central distribution (nonc = 0, as gammainc) at a value near 5.6e-306.
Rows whose smaller value falls below 2^-1022 (the smallest normal double) are
omitted; values between that and 1e-300 are kept (a result there must not be
0).

Columns: set (0 grid, 1 the six hard cases, 2 deep tail, 3 wide range,
4 cases found wrong), x, df, nonc, p, q.

Run from the repository root with Debian's mpmath (gmpy2 speeds it up):
/usr/bin/python3 tools/reference_cumchn.py [--points FILE]
(about twenty minutes on four processes; with FILE from an earlier run, the
search is skipped)
"""
import math
import multiprocessing
import os
import sys

import mpmath
from mpmath import mp, mpf

DIGITS = 40
SMALLEST_NORMAL = mpf(2) ** -1022
PROCESSES = 4
TOL = mpf(10) ** -28


def weights_lower_tail(lam, k):
    """W_k = sum_{j<=k} w_j, by the series w_k (1 + k/lam + k(k-1)/lam^2 ...)."""
    wk = mpmath.exp(k * mpmath.log(lam) - lam - mpmath.loggamma(k + 1))
    s, term, j = wk, wk, k
    while j > 0:
        term = term * j / lam
        s += term
        j -= 1
        if term < s * mpf(10) ** -(mp.dps + 2):
            break
    return s, wk


def weights_upper_tail(lam, k):
    """V_k = sum_{j>k} w_j and w_k, by the series w_{k+1} (1 + lam/(k+2) ...)."""
    wk = mpmath.exp(k * mpmath.log(lam) - lam - mpmath.loggamma(k + 1))
    term = wk * lam / (k + 1)
    s, j = term, k + 1
    while True:
        j += 1
        term = term * lam / j
        s += term
        if term < s * mpf(10) ** -(mp.dps + 2):
            break
    return s, wk


def log_t(a, y, k):
    return (a + k) * mpmath.log(y) - y - mpmath.loggamma(a + k + 1)


def lower_probability(x, df, nonc, tol):
    """p by the series sum_k t_k W_k; k runs upward from klo."""
    a, y, lam = mpf(df) / 2, mpf(x) / 2, mpf(nonc) / 2
    for z in (12, 25, 40, 60, None):
        klo = 0 if z is None else max(0, int(lam - z * math.sqrt(lam) - z * z))
        if klo == 0:
            w = mpmath.exp(-lam)
            W = w
        else:
            W, w = weights_lower_tail(lam, klo)
        k = klo
        t = mpmath.exp(log_t(a, y, k))
        s = t * W
        while True:
            t = t * y / (a + k + 1)
            k += 1
            w = w * lam / k
            W += w
            s += t * W
            r = y / (a + k + 1)
            if r < 1 and t * r / (1 - r) < tol * s:
                break
        # Left out: sum_{k<klo} t_k W_k <= W_{klo-1} <= W_klo.
        if klo == 0 or weights_lower_tail(lam, klo - 1)[0] < tol * s:
            return s
    raise RuntimeError("lower series did not converge")


def upper_probability(x, df, nonc, tol):
    """q by the series Q(a, y) + sum_k t_k V_k; k runs downward from khi."""
    a, y, lam = mpf(df) / 2, mpf(x) / 2, mpf(nonc) / 2
    for z in (12, 25, 40, 60, 90):
        khi = int(lam + z * math.sqrt(lam) + z * z)
        V, w = weights_upper_tail(lam, khi)
        k = khi
        t = mpmath.exp(log_t(a, y, k))
        s = t * V
        reached_zero = False
        while True:
            if k == 0:
                reached_zero = True
                break
            V += w  # V_{k-1} = V_k + w_k
            w = w * k / lam
            t = t * (a + k) / y
            k -= 1
            s += t * V
            b = a + k  # Q(a + k, y) <= t_{k-1} y / (y - b + 1) for b >= 1
            gap = y - (b - 1)
            if b >= 1 and gap > 0 and t * b / gap < tol * s:
                break
        if reached_zero:
            s += mpmath.gammainc(a, y, mpmath.inf, regularized=True)
        # Left out: sum_{k>khi} t_k V_k <= V_khi.
        if weights_upper_tail(lam, khi)[0] < tol * s:
            return s
    raise RuntimeError("upper series did not converge")


def density(x, df, nonc):
    x, df, nonc = mpf(x), mpf(df), mpf(nonc)
    return (mpmath.exp(-(x + nonc) / 2) / 2 * (x / nonc) ** (df / 4 - mpf(1) / 2)
            * mpmath.besseli(df / 2 - 1, mpmath.sqrt(nonc * x)))


def _logadd(u, v):
    if u < v:
        u, v = v, u
    return u if v == -math.inf else u + math.log1p(math.exp(v - u))


def log_lower_float(x, df, nonc):
    """ln p in double precision, the same series carried in logarithms."""
    a, y, lam = df / 2, x / 2, nonc / 2
    ly, llam = math.log(y), math.log(lam)
    klo = max(0, int(lam - 40 * math.sqrt(lam) - 100))
    lw = klo * llam - lam - math.lgamma(klo + 1)
    lW = lw
    if klo > 0:  # W_klo by its downward series
        term, j = lw, klo
        while j > 0 and term > lW - 40:
            term += math.log(j / lam)
            lW = _logadd(lW, term)
            j -= 1
    k = klo
    lt = (a + k) * ly - y - math.lgamma(a + k + 1)
    ls = lt + lW
    while True:
        lt += ly - math.log(a + k + 1)
        k += 1
        lw += llam - math.log(k)
        lW = _logadd(lW, lw)
        ls = _logadd(ls, lt + lW)
        r = y / (a + k + 1)
        if r < 1 and lt + math.log(r / (1 - r)) < ls - 30:
            return ls


def log_upper_float(x, df, nonc):
    """ln q in double precision, the same series carried in logarithms."""
    a, y, lam = df / 2, x / 2, nonc / 2
    ly, llam = math.log(y), math.log(lam)
    khi = int(lam + 40 * math.sqrt(lam) + 1600)
    lw = khi * llam - lam - math.lgamma(khi + 1)
    lV = -math.inf
    term, j = lw, khi
    while term > lw - 60:
        j += 1
        term += llam - math.log(j)
        lV = _logadd(lV, term)
    k = khi
    lt = (a + k) * ly - y - math.lgamma(a + k + 1)
    ls = lt + lV
    while k > 0:
        lV = _logadd(lV, lw)
        lw += math.log(k / lam)
        lt += math.log((a + k) / y)
        k -= 1
        ls = _logadd(ls, lt + lV)
        b = a + k
        if b >= 1 and y > b - 1 and lt + math.log(b / (y - b + 1)) < ls - 30:
            return ls
    mp.dps = 15
    return _logadd(ls, float(mpmath.log(mpmath.gammainc(a, y, mpmath.inf, regularized=True))))


def integrated(x, df, nonc):
    """p and q by mp.quad of the density, split where it bends."""
    f = lambda s: density(s, df, nonc)  # noqa: E731
    # Near 0 the density behaves like s^(df/2 - 1); s = u^4 makes the
    # integrand smooth there for df >= 0.5.
    g = lambda u: f(u ** 4) * 4 * u ** 3  # noqa: E731
    x = mpf(x)
    mean = mpf(df) + nonc
    sd = mpmath.sqrt(2 * (mpf(df) + 2 * nonc))
    marks = [mean - 5 * sd, mean - 2 * sd, mean - sd / 2, mean, mean + sd / 2, mean + 2 * sd,
             mean + 5 * sd, mean + 12 * sd, mean + 30 * sd]

    def segment(a, b):
        if b == mpmath.inf:
            return mp.quad(f, [a, b], maxdegree=10)
        if a < b / 100:
            return mp.quad(g, [a ** mpf(0.25), b ** mpf(0.25)], maxdegree=10)
        return mp.quad(f, [a, b], maxdegree=10)

    below = [mpf(0)] + [v for v in marks if 0 < v < x] + [x]
    above = [x] + [v for v in marks if v > x] + [mpmath.inf]
    ip = sum(segment(a, b) for a, b in zip(below, below[1:]))
    iq = sum(segment(a, b) for a, b in zip(above, above[1:]))
    return ip, iq


def find_quantile(df, nonc, level, upper):
    """x (a double) with the lower (or upper) tail probability near level."""

    def g(u):
        x = math.exp(u)
        v = log_upper_float(x, df, nonc) if upper else log_lower_float(x, df, nonc)
        return v - math.log(level)

    mean = df + nonc
    sd = math.sqrt(2 * (df + 2 * nonc))
    z = math.sqrt(max(0.0, -2 * math.log(level)))
    guess = mean + z * sd if upper else max(mean - z * sd, mean * 1e-3)
    u0, u1 = math.log(guess) - 0.1, math.log(guess) + 0.1
    g0, g1 = g(u0), g(u1)
    sign = -1 if upper else 1  # g rises with u for the lower tail
    for _ in range(200):
        if sign * g0 <= 0 <= sign * g1:
            break
        width = u1 - u0
        if sign * g0 > 0:
            u0 -= 2 * width
            if u0 < math.log(1e-300):
                return None
            g0 = g(u0)
        else:
            u1 += 2 * width
            if u1 > math.log(1e300):
                return None
            g1 = g(u1)
    # Illinois iteration on the bracket [u0, u1].
    side = 0
    u = u0
    for _ in range(80):
        u = u1 - g1 * (u1 - u0) / (g1 - g0) if g1 != g0 else 0.5 * (u0 + u1)
        gu = g(u)
        if abs(gu) < 0.02 or abs(u1 - u0) < 1e-12:
            break
        if sign * gu < 0:
            u0, g0 = u, gu
            if side == -1:
                g1 *= 0.5
            side = -1
        else:
            u1, g1 = u, gu
            if side == 1:
                g0 *= 0.5
            side = 1
    return float(f"{math.exp(u):.10g}")  # a short decimal, stored exactly by repr


def reference(x, df, nonc):
    mp.dps = DIGITS
    if nonc == 0:  # the central distribution
        a, y = mpf(df) / 2, mpf(x) / 2
        return (mpmath.gammainc(a, 0, y, regularized=True),
                mpmath.gammainc(a, y, mpmath.inf, regularized=True))
    return lower_probability(x, df, nonc, TOL), upper_probability(x, df, nonc, TOL)


def reference_row(point):
    group, x, df, nonc = point
    p, q = reference(x, df, nonc)
    return group, x, df, nonc, p, q


def normal_quantile(level):
    """z with P(Z > z) = level for a standard normal Z (level <= 1/2)."""
    mp.dps = 20
    target = mpmath.log(level)
    f = lambda z: mpmath.log(mpmath.erfc(z / mpmath.sqrt(2)) / 2) - target  # noqa: E731
    z0 = math.sqrt(max(0.0, -2 * math.log(level))) if level < 0.5 else 0.0
    return float(mpmath.findroot(f, z0)) if level < 0.5 else 0.0


def approximate_quantile(df, nonc, level, upper):
    """x near the tail probability level, by Sankaran's approximation: with
    h = 1 - 2/3 (k + l)(k + 3l)/(k + 2l)^2, (X/(k + l))^h is nearly normal."""
    k, lam = df, nonc
    h = 1 - 2 / 3 * (k + lam) * (k + 3 * lam) / (k + 2 * lam) ** 2
    pp = (k + 2 * lam) / (k + lam) ** 2
    mm = (h - 1) * (1 - 3 * h)
    mean = 1 + h * pp * (h - 1 - (1 - h / 2) * mm * pp)
    sd = h * math.sqrt(2 * pp) * (1 + mm * pp / 2)
    z = normal_quantile(level)
    v = mean + (z if upper else -z) * sd
    if v <= 0:
        return None
    return float(f"{(k + lam) * v ** (1 / h):.12g}")


WIDE_NONCS = [1e7, 1e8, 1e9, 4e9, 4294967295.0]
WIDE_NONC_DFS = [0.5, 100.0, 1e4]
WIDE_DFS = [1e4, 1e5, 1e6]
WIDE_DF_NONCS = [1.0, 100.0, 1e4, 1e6]
WIDE_LEVELS = [1e-12, 1e-4, 0.5]
WIDE_DEEP_LEVELS = [1e-100, 1e-300]
# Just above 1e-300 as well for the large df: the approximate quantiles of
# 1e-300 land on both sides of it.
WIDE_DF_DEEPEST = [1e-250, 1e-295]
# Points either side of the seams: (x, df, nonc).
SEAM_POINTS = [
    # centre index 11 | 12 (the weight's exponent changes form)
    (20.0, 3.0, 23.99), (20.0, 3.0, 24.01), (40.0, 3.0, 23.99), (40.0, 3.0, 24.01),
    # centre shape d = df/2 + m just below | above 12 (m = 5)
    (20.0, 13.99, 10.0), (20.0, 14.01, 10.0), (38.0, 13.99, 10.0), (38.0, 14.01, 10.0),
    # x/2 at half and at twice the centre shape d = 20 (df = 30, m = 5)
    (19.99, 30.0, 10.0), (20.01, 30.0, 10.0), (79.9, 30.0, 10.0), (80.1, 30.0, 10.0),
    # the same for d = 30, above the large-shape limit of the gamma ratio
    (29.99, 50.0, 10.0), (30.01, 50.0, 10.0), (119.9, 50.0, 10.0), (120.1, 50.0, 10.0),
    # centre shape either side of the large-shape limit 20 (df + 2m = 40)
    (30.0, 29.98, 10.0), (30.0, 30.02, 10.0),
    # the large-shape underflow exponent near shape 51: lower tails 1e-306 ..
    (3.0e-5, 100.0, 2.0), (3.3e-5, 100.0, 2.0), (3.5e-5, 100.0, 2.0), (4.5e-5, 100.0, 2.0),
    # x either side of 2^-1021, below which half of x is not exact
    (2.0 ** -1021 * (1 - 2.0 ** -53), 0.5, 30.0), (2.0 ** -1021, 0.5, 30.0),
    (2.0 ** -1021 * (1 - 2.0 ** -53), 3.0, 2.0), (2.0 ** -1021, 3.0, 2.0),
    # tiny x, lower tails dominated by index 0
    (1e-300, 0.5, 50.0), (1e-200, 0.5, 50.0), (1e-100, 0.5, 50.0), (1e-20, 0.5, 50.0),
    # the last noncentralities below 2^32, both sides of the mean
    (4294967294.0, 2.0, 4294967294.0), (4295000000.0, 2.0, 4294967295.0),
]
# Points that were wrong: large nonc, large df, monotonicity in df, a df
# search, lower tails near 1e-300, tiny x, the central value near 5.6e-306.
FOUND_WRONG = [
    (3999620626.6784081, 100.0, 4e9),
    (532206546.656, 1.0, 532347976.92), (532206546.656, 1.0000001, 532347976.92),
    (532206546.656, 1.0000002, 532347976.92),
    (2531039450.7972765, 0.0085715505307549303, 2530661469.5085464),
    (7905.3847407468975, 6769.2283104565449, 90.735533324146843),
    (3.97537e-05, 100.0, 2.0),
    (8.47e-272, 3.2e-6, 31.23),
    (3.05902e-05, 100.0, 0.0),
]
# Quoted true values of set 4: (x, df, nonc, tail, value, digits).
FOUND_WRONG_QUOTED = [
    (3999620626.6784081, 100.0, 4e9, "p", "0.00134961774939550", 14),
    (7905.3847407468975, 6769.2283104565449, 90.735533324146843, "q", "1.357e-17", 4),
    (3.05902e-05, 100.0, 0.0, "p", "5.553e-306", 4),
    (8.47e-272, 3.2e-6, 31.23, "p", "1.66e-7", 3),
]


DFS = [0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0, 200.0]
NONCS = [1e-3, 0.1, 1.0, 3.0, 10.0, 30.0, 100.0, 300.0, 1e3, 3e3, 1e4, 1e5, 1e6]
LOWER_LEVELS = [1e-12, 1e-8, 1e-4, 1e-2, 0.1, 0.3, 0.5]
UPPER_LEVELS = [0.3, 0.1, 1e-2, 1e-4, 1e-8, 1e-12]
DEEP_DFS = [0.5, 2.0, 10.0, 100.0]
DEEP_NONCS = [1.0, 30.0, 1e3, 1e5]
DEEP_LEVELS = [1e-30, 1e-100, 1e-200, 1e-290]

# Six cases where a plainly summed mixture goes wrong, in order: an absolute
# floor on the running sum, a fixed relative stop, q formed as 1 - p (twice),
# a limit of 1000 steps per direction, a centre term that underflows; with
# (x, df, nonc, the tail quoted, its quoted value).
HARD_CASES = [
    (0.5, 2.0, 30.0, "p", "2.9143848786692e-7"),
    (12000.0, 1.0, 10000.0, "q", "6.8375276611157e-22"),
    (259.6918, 4.0, 100.0, "q", "9.9998770333664e-10"),
    (1326.443, 4.0, 1000.0, "q", "1.0000234191445e-6"),
    (1e6, 1.0, 1e6, "p", "0.5"),
    (1.541641e-22, 0.5, 30.0, "p", "1.0000000041204e-12"),
]


def main():
    rows = []
    failures = []

    for x, df, nonc, tail, quoted in HARD_CASES:
        p, q = reference(x, df, nonc)
        v = p if tail == "p" else q
        digits = 15 if quoted == "0.5" else 14
        if abs(v / mpf(quoted) - 1) > mpf(10) ** -(digits - 1):
            failures.append(f"hard case {x}, {df}, {nonc}: {v} vs {quoted}")
        rows.append((1, x, df, nonc, p, q))

    # Locating the points takes most of the time; --points FILE keeps them
    # (written on the first run, read on later ones).
    cache = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == "--points" else None
    points = set()
    if cache and os.path.exists(cache):
        with open(cache) as fh:
            for line in fh:
                g, x, df, nonc = line.split(",")
                points.add((int(g), float(x), float(df), float(nonc)))
    for df in DFS if not points else []:
        for nonc in NONCS:
            for level in LOWER_LEVELS:
                x = find_quantile(df, nonc, level, upper=False)
                if x is not None:
                    points.add((0, x, df, nonc))
            for level in UPPER_LEVELS:
                x = find_quantile(df, nonc, level, upper=True)
                if x is not None:
                    points.add((0, x, df, nonc))
        print(f"df {df}: {len(points)} points", file=sys.stderr, flush=True)
    for df in DEEP_DFS if not cache or not os.path.exists(cache) else []:
        for nonc in DEEP_NONCS:
            for level in DEEP_LEVELS:
                for upper in (False, True):
                    x = find_quantile(df, nonc, level, upper)
                    if x is not None and x > 1e-300:
                        points.add((2, x, df, nonc))
    for nonc in WIDE_NONCS:
        for df in WIDE_NONC_DFS:
            levels = WIDE_LEVELS + (WIDE_DEEP_LEVELS if df == 100.0 else [])
            for level in levels:
                for upper in (False, True):
                    x = approximate_quantile(df, nonc, level, upper)
                    if x is not None:
                        points.add((3, x, df, nonc))
    for df in WIDE_DFS:
        for nonc in WIDE_DF_NONCS:
            for level in WIDE_LEVELS + WIDE_DEEP_LEVELS + WIDE_DF_DEEPEST:
                for upper in (False, True):
                    x = approximate_quantile(df, nonc, level, upper)
                    if x is not None:
                        points.add((3, x, df, nonc))
    for x, df, nonc in SEAM_POINTS:
        points.add((3, x, df, nonc))
    for x, df, nonc in FOUND_WRONG:
        points.add((4, x, df, nonc))
    print(f"{len(points)} points located", file=sys.stderr, flush=True)
    if cache and not os.path.exists(cache):
        with open(cache, "w") as fh:
            for g, x, df, nonc in sorted(points):
                if g in (0, 2):
                    fh.write(f"{g},{x!r},{df!r},{nonc!r}\n")

    ordered = sorted(points, key=lambda r: (r[0], r[3], r[2], r[1]))
    # The largest noncentralities take longest: start them first.
    with multiprocessing.Pool(PROCESSES) as pool:
        done = {}
        for n, r in enumerate(pool.imap_unordered(reference_row,
                                                  sorted(ordered, key=lambda r: -r[3]))):
            done[r[:4]] = r
            if n % 200 == 0:
                print(f"{n} references", file=sys.stderr, flush=True)
    for point in ordered:
        group, x, df, nonc, p, q = done[point]
        if min(p, q) < SMALLEST_NORMAL:
            continue
        rows.append((group, x, df, nonc, p, q))
        if min(p, q) > mpf(10) ** -20 and abs(p + q - 1) > mpf(10) ** -25:
            failures.append(f"p + q != 1 at {x}, {df}, {nonc}: {p + q - 1}")
    for x, df, nonc, tail, quoted, digits in FOUND_WRONG_QUOTED:
        p, q = done[(4, x, df, nonc)][4:]
        v = p if tail == "p" else q
        if abs(v / mpf(quoted) - 1) > 5 * mpf(10) ** -digits:
            failures.append(f"case {x}, {df}, {nonc}: {v} vs {quoted}")

    # Direct integration of the density for a subset.
    mp.dps = DIGITS
    checked = 0
    worst = mpf(0)
    for group, x, df, nonc, p, q in rows:
        if group != 0 or nonc > 100 or nonc < 0.1 or checked >= 60:
            continue
        if rows.index((group, x, df, nonc, p, q)) % 7 != 0:
            continue
        ip, iq = integrated(x, df, nonc)
        if p > mpf(10) ** -200:
            worst = max(worst, abs(ip / p - 1))
        if q > mpf(10) ** -200:
            worst = max(worst, abs(iq / q - 1))
        checked += 1
    if worst > mpf(10) ** -20:
        failures.append(f"density integration differs by {worst}")
    print(f"density integration: {checked} points, max relative difference "
          f"{mpmath.nstr(worst, 3)}", file=sys.stderr)

    if failures:
        for f in failures:
            print("FAILED:", f, file=sys.stderr)
        sys.exit(1)

    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "data", "cumchn.csv")
    with open(out, "w") as fh:
        fh.write(f"# Generated by tools/reference_cumchn.py with mpmath at {DIGITS} digits.\n")
        fh.write("# Noncentral chi-square: p = P(X <= x), q = P(X > x), each summed directly\n")
        fh.write("# (series of positive terms, truncation below 1e-28 relative), 20 digits.\n")
        fh.write("# set: 0 grid (x near the 1e-12 .. 1 - 1e-12 quantiles), 1 six cases where a plain\n")
        fh.write("# summation goes wrong (absolute floor, relative stop, q = 1 - p, step limit,\n")
        fh.write("# underflowing centre term), 2 deep tails (1e-30 .. 1e-290), 3 wide range (nonc to\n")
        fh.write("# 2^32, df to 1e6, tails to 1e-300) and the seams of the methods, 4 cases found\n")
        fh.write("# wrong (nonc = 0: the central distribution); rows with min(p, q) < 2^-1022 omitted.\n")
        fh.write("set,x,df,nonc,p,q\n")
        for group, x, df, nonc, p, q in rows:
            fh.write(f"{group},{x!r},{df!r},{nonc!r},{mpmath.nstr(p, 20, min_fixed=1, max_fixed=0)},"
                     f"{mpmath.nstr(q, 20, min_fixed=1, max_fixed=0)}\n")
    print(f"wrote {len(rows)} rows to {out}", file=sys.stderr)


if __name__ == "__main__":
    main()
