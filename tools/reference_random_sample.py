#!/usr/bin/env python3
"""A random sample of the whole domain of the noncentral chi-square cumulative,
with high-precision reference values: the standing audit of the stated bounds.

Grids put points where one expects trouble; this sample puts them anywhere a
user might, so that a bound is claimed only where both hold it. Each row:
  df    log-uniform in [1e-4, 1e6];
  nonc  0 for one row in ten, otherwise log-uniform in [1e-6, 2^32);
  x     body rows: mean + k sd with k uniform in [-10, 60] (mean = df + nonc,
        sd = sqrt(2 (df + 2 nonc))); where that is not positive, x is the mean
        times e^-u with u uniform in [0, 40];
        tail rows: placed where p or q (the side drawn at random) is near
        10^-u with u uniform in [100, 300], by the normal approximation to a
        power of X (or, for a lower tail where that gives no point, by the
        leading term of the series, e^-lambda (x/2)^(df/2) / Gamma(df/2 + 1)).
The reproducers of the cases found beyond the bounds (set 2) come first.

References: p and q each summed directly, at 60 digits, as the two series of
positive terms of tools/reference_cumchn.py (p = sum_k t_k W_k, q = Q(a, y) +
sum_k t_k V_k, sharing no term), but outward from their largest term, so that
a deep tail at nonc near 2^32 costs seconds rather than a window of millions
of terms; truncation below 1e-34 relative. Cross-checks that must pass,
otherwise nothing is written:
  * p + q = 1 to 1e-25 wherever both exceed 1e-20;
  * every fifth row with nonc below 1e6 against the windowed series of
    tools/reference_cumchn.py at 60 digits (truncation below 1e-40), agreeing
    to 1e-26 relative in both tails.
Every row is kept: where one tail lies below the doubles (far out in a tail,
as many body rows are), the row still holds the other tail to its bound.

Columns: set (0 body, 1 tail, 2 reproducer), x, df, nonc, p, q (20 digits).

Usage (from the repository root, Debian's python3-mpmath and python3-gmpy2):
  /usr/bin/python3 tools/reference_random_sample.py [--seed N] [--rows N]
      [--tail-rows N] [--out FILE]
The committed tables are tests/data/random_sample.csv (seed 20261225) and
tests/data/random_sample_2.csv (--seed 7 --out tests/data/random_sample_2.csv),
each 1860 body rows and 240 tail rows; another seed gives another independent
sample of the same description. An interrupted run resumes from FILE.partial.
"""
import argparse
import decimal
import math
import multiprocessing
import os
import random
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_cumchn as series  # noqa: E402

NONC_LIMIT = 4294967296.0
PROCESSES = 2

# Cases found beyond the stated bounds: (x, df, nonc).
REPRODUCERS = [
    (15071.922460107393, 9792.288669503374, 0.0),
    (14234.0, 19134.0, 0.0),  # P(9567, 7117) near 1e-167, as cumchi
    (15887.100821755299, 3.1996048164343525, 8718.481237577516),
    (845051.0823311117, 4.135052271007389, 778710.2415509899),
    (2225593435.729604, 4.322865264554193, 2222391943.906142),
    (1400.0, 2.0, 1e-10),
    (1e-5, 1.0, 1e-10),
    (1e-5, 1.0, 1.0000000000000002e-10),
    (1e-3, 0.1, 1e-12),
]


def draw_parameters(rng):
    df = 10.0 ** rng.uniform(-4.0, 6.0)
    if rng.random() < 0.1:
        nonc = 0.0
    else:
        nonc = 10.0 ** rng.uniform(-6.0, math.log10(NONC_LIMIT))
        nonc = min(nonc, NONC_LIMIT - 1.0)
    return float(f"{df:.12g}"), float(f"{nonc:.12g}")


def body_point(rng):
    df, nonc = draw_parameters(rng)
    mean = df + nonc
    sd = math.sqrt(2.0 * (df + 2.0 * nonc))
    x = mean + rng.uniform(-10.0, 60.0) * sd
    if x <= 0.0:
        x = mean * math.exp(-rng.uniform(0.0, 40.0))
    return 0, float(f"{x:.15g}"), df, nonc


def tail_point(rng):
    while True:
        df, nonc = draw_parameters(rng)
        level = 10.0 ** -rng.uniform(100.0, 300.0)
        upper = rng.random() < 0.5
        x = series.approximate_quantile(df, nonc, level, upper)
        if x is None and not upper:
            x = deep_lower_quantile(df, nonc, level)
        if x is not None and 0.0 < x < 1e300:
            return 1, x, df, nonc


def deep_lower_quantile(df, nonc, level):
    """x where the leading term of the lower tail, e^-lambda y^a / Gamma(a + 1)
    (a = df/2, y = x/2), equals level: close for tails this deep."""
    a = df / 2
    log_y = (math.log(level) + math.lgamma(a + 1) + nonc / 2) / a
    if not -690.0 < log_y < 690.0:
        return None
    return float(f"{2.0 * math.exp(log_y):.12g}")


def _log_poisson_cdf(k, lam, upper):
    """ln P(N <= k) (or ln P(N > k)), N Poisson(lam), roughly: only to place
    the start of the sums near their largest terms."""
    sd = math.sqrt(lam) if lam > 0 else 1.0
    z = (k + 0.5 - lam) / sd
    if upper:
        z = -z
    if z > -30.0:
        return math.log(max(0.5 * math.erfc(-z / math.sqrt(2.0)), 1e-300))
    if upper:  # the first omitted weight times a geometric series
        j = k + 1
        ratio = lam / (j + 1)
    else:
        j = k
        ratio = j / lam
    return j * math.log(lam) - lam - math.lgamma(j + 1) - math.log1p(-min(ratio, 0.999999))


def _log_term(k, x, df, nonc, upper):
    """ln(t_k U_k), roughly (float logarithms)."""
    a, y, lam = df / 2, x / 2, nonc / 2
    log_t = (a + k) * math.log(y) - y - math.lgamma(a + k + 1)
    return log_t + _log_poisson_cdf(k, lam, upper)


def _peak(x, df, nonc, upper):
    """The index k near which t_k U_k is largest (float logarithms)."""
    a, y, lam = df / 2, x / 2, nonc / 2

    def g(k):
        return _log_term(k, x, df, nonc, upper)

    lo, hi = 0, int(4 * (lam + y) + 1000)
    while hi - lo > 2:
        m1 = lo + (hi - lo) // 3
        m2 = hi - (hi - lo) // 3
        if g(m1) < g(m2):
            lo = m1
        else:
            hi = m2
    return max(range(lo, hi + 1), key=g)


# The sums run in Python's decimal arithmetic (libmpdec, in C: some ten
# times faster than mpmath's numbers in these loops); mpmath gives the
# starting values. 50 significant digits and an exponent range far beyond
# any value here.
DECIMAL = decimal.Context(prec=50, Emin=-(10 ** 12), Emax=10 ** 12)


def to_decimal(v):
    return DECIMAL.create_decimal(mpmath.nstr(v, 55, min_fixed=1, max_fixed=0))


def upper_gamma(a, y):
    """Q(a, y) regularized, at the working precision: mpmath's, or for the
    large shapes where its series gives up, the continued fraction
    Q = y^a e^-y / Gamma(a) / (y + 1 - a - 1 (1 - a) / (y + 3 - a - ...))
    (modified Lentz) for y > a, and 1 - P from the series of P otherwise
    (P below about 0.6 there, so no digits are lost)."""
    try:
        return mpmath.gammainc(a, y, mpmath.inf, regularized=True)
    except mpmath.libmp.libhyper.NoConvergence:
        pass
    front = mpmath.exp(a * mpmath.log(y) - y - mpmath.loggamma(a))
    tiny = mpf(10) ** -(mp.dps * 4)
    if y > a:  # Q directly
        b = y + 1 - a
        c, d = 1 / tiny, 1 / b
        h = d
        i = 1
        while True:
            an = -i * (i - a)
            b += 2
            d = an * d + b
            d = tiny if d == 0 else d
            c = b + an / c
            c = tiny if c == 0 else c
            d = 1 / d
            delta = d * c
            h *= delta
            i += 1
            if abs(delta - 1) < mpf(10) ** -(mp.dps - 2):
                return front * h
    return 1 - lower_gamma(a, y)


def lower_gamma(a, y):
    """P(a, y) regularized: mpmath's, or where it gives up, the series
    P = y^a e^-y / Gamma(a + 1) (1 + y/(a + 1) + ...) for y <= a and
    1 - Q from the continued fraction otherwise (Q below about 0.6)."""
    try:
        return mpmath.gammainc(a, 0, y, regularized=True)
    except mpmath.libmp.libhyper.NoConvergence:
        pass
    if y > a:
        return 1 - upper_gamma(a, y)
    term = mpmath.exp(a * mpmath.log(y) - y - mpmath.loggamma(a + 1))
    total = term
    n = 0
    while True:
        n += 1
        term = term * y / (a + n)
        total += term
        if term < total * mpf(10) ** -(mp.dps - 2):
            return total


def tail_from_peak(x, df, nonc, upper, tol_digits=34):
    """p = sum_k t_k W_k, or q = Q(a, y) + sum_k t_k V_k (the series of
    tools/reference_cumchn.py), summed outward from the largest term.

    t_k = y^(a+k) e^-y / Gamma(a+k+1), W_k and V_k the Poisson(lambda) lower
    and upper tails at k. The products t_k U_k form a log-concave sequence in
    k (both factors are log-concave), so once a direction's terms fall, the
    rest is at most the last term times r / (1 - r), r the last ratio; each
    direction stops when that bound is below 10^-tol_digits of the sum. U at
    a starting index is summed from the weights until they are below 1e-45
    of it. U is only ever added to: the direction in which it would shrink
    (V upward, W downward) is summed from a far end inward, the far end
    moved out until the terms beyond it are bounded below the tolerance
    (subtracting there would turn the omitted 1e-45 of U's start into a
    relative error of the much smaller later U)."""
    mp.dps = 60
    A, Y, LAM = mpf(df) / 2, mpf(x) / 2, mpf(nonc) / 2
    a, y, lam = (DECIMAL.create_decimal_from_float(v) for v in (df / 2, x / 2, nonc / 2))
    tol = DECIMAL.create_decimal("1e-%d" % tol_digits)
    fine = DECIMAL.create_decimal("1e-45")
    zero, one = DECIMAL.create_decimal(0), DECIMAL.create_decimal(1)
    k0 = _peak(x, df, nonc, upper)

    def weight(j):
        if LAM == 0:
            return one if j == 0 else zero
        return to_decimal(mpmath.exp(j * mpmath.log(LAM) - LAM - mpmath.loggamma(j + 1)))

    def poisson_tail(k):
        """W_k (lower) or V_k (upper) by summing the weights outward."""
        if LAM == 0:
            return one if not upper else zero
        with decimal.localcontext(DECIMAL):
            if upper:
                j, w = k + 1, weight(k + 1)
                total_w = w
                while True:
                    j += 1
                    w = w * lam / j
                    total_w += w
                    if j > lam and w < fine * total_w:
                        return total_w
            j, w = k, weight(k)
            total_w = w
            while j > 0:
                w = w * j / lam
                j -= 1
                total_w += w
                if j < lam and w < fine * total_w:
                    break
            return total_w

    def term(k):
        return to_decimal(mpmath.exp((A + k) * mpmath.log(Y) - Y - mpmath.loggamma(A + k + 1)))

    def additive(k, step, last=None):
        """The terms from k outward by step (the direction in which U grows),
        up to index `last` if given, else until the ratio bound holds.
        Returns the sum, the first term and the second (for the bound)."""
        u = poisson_tail(k)
        t = term(k)
        w_next = weight(k) if step == -1 else weight(k + 1)
        total_dir = zero
        first = second = None
        prev = None
        while True:
            c = t * u
            total_dir += c
            if first is None:
                first = c
            elif second is None:
                second = c
            if k == last:
                break
            if last is None and prev is not None and c < prev and prev > 0:
                r = c / prev
                if c * r / (1 - r) < tol * total_dir:
                    break
            if last is None and c == 0 and prev == 0:
                break
            prev = c
            if step == 1:
                k += 1
                t = t * y / (a + k)
                u = u + w_next  # W_k = W_(k-1) + w_k
                w_next = w_next * lam / (k + 1)
            else:
                if k == 0:
                    break
                u = u + w_next  # V_(k-1) = V_k + w_k
                w_next = w_next * k / lam
                t = t * (a + k) / y
                k -= 1
        return total_dir, first, second

    def subtractive(start, step):
        """The terms from `start` outward by step where U shrinks (V upward,
        W downward): summed from a far end inward, where U grows, so that
        no subtraction loses digits; the far end moves out until the terms
        beyond it are bounded below the tolerance."""
        # A first far end from the float logarithms: some 100 below the peak.
        span = 64
        peak_log = _log_term(k0, x, df, nonc, upper)
        while span < 2 ** 40 and start + step * span > 0 and (
                _log_term(start + step * span, x, df, nonc, upper) > peak_log - 100.0):
            span *= 2
        while True:
            far = start + step * span
            if far < 0:
                far = 0
            part, c_far, c_inner = additive(far, -step, last=start)
            if far == 0 and step == -1:
                return part
            if c_inner is not None and c_far < c_inner and c_inner > 0:
                r = c_far / c_inner
                if c_far * r / (1 - r) < tol * part:
                    return part
            span *= 2

    total = zero
    with decimal.localcontext(DECIMAL):
        if upper:  # V grows downward
            total += subtractive(k0, 1)
            if k0 > 0:
                total += additive(k0 - 1, -1)[0]
        else:  # W grows upward
            total += additive(k0, 1)[0]
            if k0 > 0:
                total += subtractive(k0 - 1, -1)
    result = mpf(str(total))
    if upper:
        # Q(a, y): bounded by t_(-1) y / (y - a + 1) where y > a - 1.
        bound = (mpmath.exp((A - 1) * mpmath.log(Y) - Y - mpmath.loggamma(A)) * Y / (Y - A + 1)
                 if Y > A else mpf(1))
        if bound > mpf(10) ** -tol_digits * result:
            result += upper_gamma(A, Y)
    return result


def references(point):
    group, x, df, nonc = point
    mp.dps = 40
    if nonc == 0.0:
        a, y = mpf(df) / 2, mpf(x) / 2
        return group, x, df, nonc, lower_gamma(a, y), upper_gamma(a, y)
    p = tail_from_peak(x, df, nonc, upper=False)
    q = tail_from_peak(x, df, nonc, upper=True)
    return group, x, df, nonc, p, q


def high_references(point):
    group, x, df, nonc = point
    mp.dps = 60
    if nonc == 0.0:
        a, y = mpf(df) / 2, mpf(x) / 2
        return lower_gamma(a, y), upper_gamma(a, y)
    tol = mpf(10) ** -40
    try:
        return (series.lower_probability(x, df, nonc, tol),
                series.upper_probability(x, df, nonc, tol))
    except mpmath.libmp.libhyper.NoConvergence:  # its Q(a, y) for a large shape
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=20261225)
    parser.add_argument("--rows", type=int, default=1860)
    parser.add_argument("--tail-rows", type=int, default=240)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "tests", "data",
                                                      "random_sample.csv"))
    args = parser.parse_args()

    rng = random.Random(args.seed)
    points = [(2, x, df, nonc) for x, df, nonc in REPRODUCERS]
    points += [body_point(rng) for _ in range(args.rows)]
    points += [tail_point(rng) for _ in range(args.tail_rows)]
    print(f"{len(points)} points drawn", file=sys.stderr, flush=True)

    # Finished rows are kept in a cache beside the output, so an interrupted
    # run resumes where it stopped; the cache goes once the table is written.
    cache = args.out + ".partial"
    done = {}
    if os.path.exists(cache):
        with open(cache) as fh:
            for line in fh:
                i, p, q = line.split()
                done[int(i)] = points[int(i)] + (mpf(p), mpf(q))
    # The largest noncentralities take longest: start them first.
    order = sorted((i for i in range(len(points)) if i not in done), key=lambda i: -points[i][3])
    with multiprocessing.Pool(PROCESSES) as pool, open(cache, "a") as cache_fh:
        for n, (i, r) in enumerate(zip(order, pool.imap(references, [points[i] for i in order]))):
            done[i] = r
            cache_fh.write(f"{i} {mpmath.nstr(r[4], 45)} {mpmath.nstr(r[5], 45)}\n")
            cache_fh.flush()
            if n % 100 == 0:
                print(f"{n} references", file=sys.stderr, flush=True)
        rows = [done[i] for i in range(len(points))]
        failures = []
        for group, x, df, nonc, p, q in rows:
            if min(p, q) > mpf(10) ** -20 and abs(p + q - 1) > mpf(10) ** -25:
                failures.append(f"p + q != 1 at {x!r}, {df!r}, {nonc!r}: {p + q - 1}")
        checked = [r for n, r in enumerate(rows) if n % 5 == 0 and r[3] < 1e6]
        highs = pool.map(high_references, [r[:4] for r in checked])
        skipped = sum(1 for h in highs if h is None)
        for r, high in zip(checked, highs):
            if high is None:
                continue
            for v, h in ((r[4], high[0]), (r[5], high[1])):
                if h > 0 and abs(v / h - 1) > mpf(10) ** -26:
                    failures.append(f"60 digits differ at {r[1]!r}, {r[2]!r}, {r[3]!r}")
    print(f"{len(checked) - skipped} rows checked at 60 digits ({skipped} left out: the windowed"
          " series' Q(a, y) gives up at their shape)", file=sys.stderr)
    if failures:
        for f in failures:
            print("FAILED:", f, file=sys.stderr)
        sys.exit(1)

    kept = rows
    with open(args.out, "w") as fh:
        fh.write("# Generated by tools/reference_random_sample.py with mpmath at 60 digits "
                 f"(seed {args.seed}).\n")
        fh.write("# A random sample of the whole domain: df log-uniform in [1e-4, 1e6], nonc 0 or\n")
        fh.write("# log-uniform in [1e-6, 2^32), x = mean + k sd with k uniform in [-10, 60];\n")
        fh.write("# set: 0 body, 1 tails placed near 1e-300 .. 1e-100, 2 reproducers of cases found\n")
        fh.write("# beyond the bounds. p = P(X <= x), q = P(X > x), each summed directly, 20 digits\n")
        fh.write("# (a tail below the doubles is written as it is and reads as 0).\n")
        fh.write("set,x,df,nonc,p,q\n")
        for group, x, df, nonc, p, q in kept:
            fh.write(f"{group},{x!r},{df!r},{nonc!r},"
                     f"{mpmath.nstr(p, 20, min_fixed=1, max_fixed=0)},"
                     f"{mpmath.nstr(q, 20, min_fixed=1, max_fixed=0)}\n")
    os.remove(cache)
    print(f"wrote {len(kept)} rows to {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
