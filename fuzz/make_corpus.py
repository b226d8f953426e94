#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed names the seams and edge cases of its routine exactly, in the byte
encoding that fuzz/fuzz_input.h decodes: a double as the byte 0x00 followed
by its 8 bytes (little-endian), an int as 0x00 followed by its 4 bytes, and
plain bytes for choices. Re-run after changing the encoding or the seams:

    python3 fuzz/make_corpus.py

The files are rewritten from scratch, so the corpora stay reproducible.
"""
import math
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
INF = math.inf
NAN = math.nan
DBL_MAX = 1.7976931348623157e308
DBL_MIN = 2.2250738585072014e-308
DENORM_MIN = 5e-324


def d(v):
    """A double, raw."""
    return b"\x00" + struct.pack("<d", v)


def i(v):
    """An int, raw."""
    return b"\x00" + struct.pack("<i", v)


def b(*values):
    return bytes(values)


def ds(*values):
    return b"".join(d(v) for v in values)


# Running to the end on a function (fuzz_functions.h): shape, root, falling
# flag, two scale byte pairs (66, 0 is exactly 1).
SHAPES = {"line": 0, "cubic": 1, "rational": 2, "step": 3, "two_slopes": 4,
          "exponential": 5, "constant": 6, "from_input": 7, "nan_below_root": 8}


def function(shape, root, falling=False, scale=(66, 0), other=(66, 0), constant=None):
    out = b(SHAPES[shape]) + d(root) + b(1 if falling else 0) + b(*scale) + b(*other)
    if shape == "constant":
        out += d(constant)
    return out


def machine():
    indices = [-2147483648, -5, -1, 0, 1, 2, 3, 4, 8, 9, 10, 11, 100, 2147483647]
    seeds = {"all": b"".join(i(k) for k in indices)}
    for k in indices:
        seeds["index_%d" % k] = i(k)
    return seeds


def erf():
    points = [0.0, -0.0, 0.5, 0.5000000000000001, -0.5, 4.0, 4.000000000000001, -4.0,
              5.6, -5.6, -5.5999, 5.7999, 5.8, -5.8, 26.6, 26.6155, 26.62, -26.64,
              -26.65, 100.0, 100.00000000000001, 1e-300, DENORM_MIN, -DENORM_MIN, NAN,
              INF, -INF, DBL_MAX, -DBL_MAX]
    seeds = {}
    for k in range(0, len(points), 2):
        x1 = points[k]
        x2 = points[k + 1] if k + 1 < len(points) else -x1
        seeds["pair_%02d" % k] = d(x1) + d(x2) + i(k % 3)
    seeds["selector_hostile"] = d(-5.7) + d(0.3) + i(-2147483648)
    return seeds


def gamma_family():
    seeds = {}
    gammas = [0.0, -0.0, -1.0, -1.0000000000000002, -0.9999999999999999, 1e-30, 1e-31,
              1e-310, -1e-310, 0.5, 1.0, 2.0, 14.999999999999998, 15.0, 171.6, 171.62,
              171.7, 999.0, 1000.0, -1000.0, -171.6, -180.5, -0.5, -2.5, NAN, INF, -INF]
    seeds["gamma"] = b"".join(b(0) + d(a) for a in gammas)
    gam1s = [-0.5, -0.2, 0.0, 0.2, 0.5, 0.5000000000000001, 1.0, 1.5, 1e-20, -1e-20, 2.0, NAN]
    seeds["gam1"] = b"".join(b(1) + d(a) for a in gam1s)
    alngams = [0.0, -0.0, -1.0, 0.8, 2.25, 1.0, 2.0, 10.0, 12.0, 1e-300, 171.0, 1e305,
               DBL_MAX, INF, NAN,
               float.fromhex("0x0.4000000000002p-1022")]  # 1/x only just finite
    seeds["alngam"] = b"".join(b(2) + d(x) for x in alngams)
    # revlpl: op 3, coefficient count byte, n, x, coefficients.
    coefs = [1.0, -2.0, 0.5, 3.0, 1e300, -1e-300]
    for n in [-2147483648, -1, 0, 1, 6, 2147483647]:
        seeds["revlpl_n_%d" % n] = b(3, len(coefs)) + i(n) + d(1.5) + ds(*coefs)
    seeds["revlpl_empty"] = b(3, 0) + i(5) + d(2.0)
    seeds["revlpl_nan"] = b(3, 3) + i(3) + d(NAN) + ds(1.0, INF, -INF)
    return seeds


def residuals():
    pairs = [(0.0, 1.0), (-0.15, 0.61), (0.15, 1.57), (-0.15000000000000002, 0.6099999999999999),
             (-40.0, 1.0000001), (-39.9, 0.9999999), (709.78, 1e-300), (709.79, DENORM_MIN),
             (1e-300, 1e308), (-1e-300, 0.0), (INF, -0.0), (-INF, -1.0), (NAN, NAN),
             (DENORM_MIN, INF)]
    return {"pair_%02d" % k: ds(x, y) for k, (x, y) in enumerate(pairs)}


def gratio():
    cases = [
        (0.5, 0.2, 0), (0.5, 0.25, 0), (0.5, 3.0, 1), (0.3, 1.0, 0), (0.3, 1.1, 0),
        (0.9, 2.0, 2), (1.0, 1.0, 0), (7.0, 3.0, 0), (20.0, 19.0, 0), (19.0, 20.0, 0),
        (2.5, 1.0, 0), (10.5, 12.0, 1), (20.0, 20.0, 0), (14.0, 14.5, 1), (10.0, 9.7, 2),
        (100.0, 100.0, 0), (100.0, 131.0, 0), (1e4, 1e4, 0), (1e4, 1.02e4, 1),
        (1e28, 1e28, 0), (6.65e28, 6.65e28, 0), (1e29, 1e29, 0), (1e29, 2e29, 2),
        (0.0, 0.0, 0), (0.0, 1.0, 0), (1.0, 0.0, 0), (-1.0, 1.0, 0), (1.0, -1.0, 0),
        (-1.0, NAN, 0), (NAN, 1.0, 0), (1.0, NAN, 1), (3.0, INF, 0), (INF, 1.0, 0),
        (1e-300, 1e-300, 0), (1e-200, 1e-150, 0), (5.0, 31.0, 0), (5.0, 40.0, 0),
        (1e-10, 1e-5, 0), (1.5, 2.5, -1), (2.0, 3.0, -2147483648), (3.0, 2.0, 7),
        # subnormal bound and shape, with a subnormal upper tail
        (float.fromhex("0x0.0000038000004p-1022"), float.fromhex("0x0.000002ep-1022"), 0),
    ]
    return {"case_%02d" % k: d(a) + d(x) + i(acc) for k, (a, x, acc) in enumerate(cases)}


def cumchn():
    # x, df, nonc, then a monotonicity pair: parameter byte and the other value.
    cases = [
        (0.5, 2.0, 30.0, 0, 0.6), (12000.0, 1.0, 10000.0, 0, 12500.0),
        (259.6918, 4.0, 100.0, 2, 101.0), (1326.443, 4.0, 1000.0, 1, 5.0),
        (1e6, 1.0, 1e6, 0, 1.001e6), (1.541641e-22, 0.5, 30.0, 0, 1e-21),
        (10.0, 3.0, 2.0, 1, 3.5), (10.0, 3.0, 1e-10, 2, 2e-10), (10.0, 3.0, 2e-10, 2, 0.0),
        (10.0, 3.0, 0.0, 2, 1.0), (0.0, 3.0, 2.0, 0, 1e-300), (-1.0, -3.0, NAN, 0, 1.0),
        (5.0, 0.0, 2.0, 1, 1e-300), (INF, 3.0, 2.0, 0, 1e300), (5.0, 3.0, 4294967296.0, 2, 1e6),
        (5.0, 3.0, 4294967295.0, 2, 4294967296.0), (1e300, 200.0, 1e4, 0, DBL_MAX),
        (1e-300, 200.0, 1e4, 0, DENORM_MIN), (5.0, -1.0, 0.0, 1, 1.0),
        (5.0, -1.0, 3.0, 1, 1.0), (NAN, 3.0, 2.0, 0, 1.0), (5.0, INF, 2.0, 1, 1.0),
        (5.0, 3.0, INF, 2, 1.0), (3.0, 200.0, 1.5, 1, 0.5),
        # tiny df: q is the smaller tail although x lies below the mean
        (1e-50, 3.0134973177680163e-34, 5.823892479384085e-09, 0, 3.0134973177680163e-34),
        # tiny shapes on both sides of the central switch at nonc = 1e-10
        (1e-300, 1e-300, 5e-11, 2, 1e-9),
        # nonc = 1000 with tiny x and df: only the index-0 term, about e^-500, is left
        (float.fromhex("0x1.203af9ee75616p-50"), float.fromhex("0x1.203af9ee75616p-50"),
         float.fromhex("0x1.f4ffp+9"), 0, float.fromhex("0x0.00000fffbffedp-1022")),
        # the smallest bound, df = 0: a point mass at 0 lies below it
        (DENORM_MIN, 0.0, 0.0, 2, 1.0),
        # huge df: x = df, and x just above df
        (1e50, 1e50, 1e4, 0, 1.0000001e50),
        (float.fromhex("0x1.000008cbca678p+657"), float.fromhex("0x1.000004p+657"), 1e4, 0,
         float.fromhex("0x1.00000875e4292p+657")),
        # above the quadrature's switch, x far below the mean: 1 + tau = 1/s0 near 0
        (float.fromhex("0x1.0000000000001p-447"), float.fromhex("0x1.203af9ee75616p-50"),
         float.fromhex("0x1.f4ffp+9"), 0, float.fromhex("0x0.00000fbfbffedp-1022")),
    ]
    return {"case_%02d" % k: ds(x, df, nonc) + b(w) + d(v)
            for k, (x, df, nonc, w, v) in enumerate(cases)}


def cdfchn():
    # which as a byte (1 + byte % 4) or 0xf0 then a hostile int; p, x, df, nonc.
    def call(which, p, x, df, nonc):
        head = b(which - 1) if 1 <= which <= 4 else b(0xf0) + i(which)
        return head + ds(p, x, df, nonc)

    cases = [
        (0, 0.5, 1.0, 1.0, 1.0), (-7, 0.5, 1.0, 1.0, 1.0), (5, 0.5, 1.0, 1.0, 1.0),
        (-2147483648, 0.5, 1.0, 1.0, 1.0), (2, 1.0, 1.0, 1.0, 1.0), (2, -0.1, 1.0, 1.0, 1.0),
        (2, 0.0, 1.0, 1.0, 1.0), (2, 0.9999999999999999, 1.0, 1.0, 1.0),
        (1, 7.0, 10.0, 3.0, 2.0), (2, 0.5, -3.0, 3.0, 2.0), (1, 0.5, 10.0, 0.0, 2.0),
        (3, 0.5, 10.0, 0.0, 2.0), (1, 0.5, 10.0, 3.0, 0.0), (2, -1.0, 1.0, 0.0, 1.0),
        (4, 0.9, 1.0, 1.0, 5.0), (3, 0.0, 0.0, 5.0, 2.0), (2, 0.95, 0.0, 3.0, 2.0),
        (3, 0.5, 10.0, 1.0, 2.0), (4, 0.5, 10.0, 3.0, 0.0), (4, 0.01, 100.0, 3.0, 0.0),
        (2, 1e-12, 0.0, 200.0, 1e4), (2, 0.9999999999999999, 0.0, 0.5, 1e-3),
        (3, 0.3, 1e6, 1.0, 1e4), (1, 0.0, NAN, 3.0, 2.0), (2, NAN, 1.0, 3.0, 2.0),
        (4, 0.5, INF, 3.0, 2.0), (2, 0.5, 1.0, 3.0, 4294967296.0),
        (2, float.fromhex("0x1.19799812dea11p-40"), 1e-300, float.fromhex("0x1.000004p+657"),
         1e4),  # a search over x near a huge df
    ]
    return {"case_%02d" % k: call(*c) for k, c in enumerate(cases)}


def zror():
    # Settings (ends, tolerances), then moves: 0 start, 1 value + status,
    # 2 run on a function, 3 settings, 4 break the protocol, 5 status + value.
    def settings(lo, hi, at, rt):
        return ds(lo, hi, at, rt)

    def start():
        return b(0, 0)

    def run(*args, **kw):
        return b(2) + function(*args, **kw)

    def value(fx):
        return b(1) + d(fx) + b(0)

    return {
        "x_from_0_to_1": settings(0.0, 1.0, 1e-10, 1e-10) + run("line", 0.0),
        "descending": settings(1.0, 0.0, 1e-12, 0.0) + run("line", 0.3),
        "no_change_below": settings(1.0, 2.0, 1e-10, 1e-10) + run("line", 10.0),
        "no_change_above": settings(1.0, 2.0, 1e-10, 1e-10) + run("line", 0.0),
        "first_pass": settings(1.0, 1.000000001, 0.0, 1e-8) + run("line", 1.0000000004),
        "zero_tolerances": settings(0.0, 3.0, 0.0, 0.0) + run("cubic", 1.0),
        "underflowing_product": settings(-1.0, 1.0, 0.0, 0.0) + start() + value(-1e-200)
        + value(1e-200) + value(-1e-200) + value(1e-200) + value(1e-200),
        "continue_idle": settings(0.0, 1.0, 0.0, 0.0) + value(1.0) + b(5, 0xe0) + i(7) + d(2.0),
        "restart_in_middle": settings(0.0, 4.0, 1e-9, 0.0) + start() + value(-1.0)
        + value(3.0) + start() + run("rational", 2.5),
        "nan_values": settings(0.0, 1.0, 1e-9, 1e-9) + run("nan_below_root", 0.5),
        "infinite_values": settings(-1.0, 1.0, 0.0, 0.0) + start() + value(-INF) + value(INF)
        + value(INF) + value(-INF) + value(0.0),
        "broken_protocol": settings(0.0, 1.0, 1e-9, 0.0) + start() + value(-1.0)
        + b(4) + ds(5.0, -5.0) + value(1.0) + value(0.5),
        "huge_ends": settings(-1.7e308, -1.0e308, 0.0, 1e-8) + run("line", -1.5e308),
        "infinite_end": settings(-INF, 1.0, 0.0, 0.0) + run("step", 0.5),
        "settings_midway": settings(0.0, 10.0, 1e-3, 0.0) + start() + value(-2.0) + value(8.0)
        + b(3) + settings(0.0, 1.0, -1.0, -1.0) + run("two_slopes", 2.0),
        "step_function": settings(-3.0, 7.0, 0.0, 1e-15) + run("step", 1e-9, falling=True),
        "exponential": settings(-700.0, 700.0, 0.0, 1e-12) + run("exponential", 1.0),
    }


def invr():
    # Settings (lower, upper, abs_step, rel_step, step_mult, abs_tol, rel_tol),
    # then moves: 0 start (status byte, x), 1 value + status, 2 run on a
    # function (then its start value), 3 settings, 4 status + value.
    driver = (0.5, 0.5, 5.0, 1e-50, 1e-8)

    def settings(lo, hi, steps=driver):
        return ds(lo, hi, *steps)

    def run(shape, root, start, **kw):
        return b(2) + function(shape, root, **kw) + d(start)

    def start(x):
        return b(0, 0) + d(x)

    def value(fx):
        return b(1) + d(fx) + b(0)

    seeds = {
        "x_minus_7_3": settings(0.0, 100.0) + run("line", 7.3, 5.0),
        "falling_7_3": settings(0.0, 100.0) + run("line", 7.3, 5.0, falling=True),
        "x_minus_1": settings(0.0, 100.0) + run("line", 1.0, 5.0),
        "start_at_upper": settings(0.0, 100.0) + run("line", 7.3, 100.0),
        "positive_everywhere": settings(0.0, 100.0) + run("line", -1.0, 5.0),
        "negative_everywhere": settings(0.0, 100.0) + run("line", 200.0, 5.0),
        "constant_one": settings(0.0, 100.0) + run("constant", 0.0, 5.0, constant=1.0),
        "constant_zero": settings(0.0, 100.0) + run("constant", 0.0, 5.0, constant=0.0),
        "zero_at_start": settings(0.0, 100.0) + run("line", 3.0, 3.0),
        "start_outside": settings(0.0, 100.0) + start(-1.0) + start(NAN) + value(1.0),
        "degenerate_range": settings(3.0, 3.0) + run("line", 3.0, 3.0),
        "status_2_midway": settings(0.0, 100.0) + start(5.0) + value(-5.0) + value(95.0)
        + value(-2.3) + value(0.2) + value(-2.3) + value(0.2) + b(4, 0xe0) + i(2) + d(0.1),
        "zero_step": settings(0.0, 100.0, (0.0, 0.0, 5.0, 1e-50, 1e-8)) + run("line", 50.0, 5.0),
        "shrinking_steps": settings(0.0, 100.0, (0.5, 0.5, 0.5, 1e-50, 1e-8))
        + run("line", 90.0, 5.0),
        "negative_mult": settings(0.0, 100.0, (0.5, 0.5, -1.0, 1e-50, 1e-8))
        + run("line", 90.0, 5.0),
        "negative_step": settings(0.0, 100.0, (-0.5, -0.5, 5.0, 1e-50, 1e-8))
        + run("line", 90.0, 5.0),
        "nan_settings": settings(0.0, 100.0, (NAN, NAN, NAN, NAN, NAN)) + run("line", 9.0, 5.0),
        "reversed_range": settings(100.0, 0.0) + run("line", 7.3, 5.0),
        "infinite_range": settings(-INF, INF) + run("line", 1e300, 5.0),
        "huge_range": settings(-DBL_MAX, DBL_MAX) + run("cubic", -1.6e308, 0.0),
        "driver_range": settings(1e-300, 1e300) + run("rational", 1e-200, 5.0, falling=True),
        "slow_walk": settings(0.0, 1e300, (1.0, 0.0, 1.0, 1e-50, 1e-8)) + run("line", 1e10, 5.0),
        "nan_values": settings(0.0, 100.0) + run("nan_below_root", 50.0, 5.0),
        "settings_midway": settings(0.0, 100.0) + start(5.0) + value(-3.0) + b(3)
        + settings(-10.0, 10.0) + value(4.0) + value(-1.0) + value(1.0),
        "continue_idle": settings(0.0, 1.0) + value(1.0) + b(4, 0xe0) + i(-5) + d(0.0),
        "mult_below_one": settings(0.0, 1e300, (1.0, 0.0, 0.9999999999999999, 1e-50, 1e-8))
        + run("line", 1e10, 5.0),
        "subnormal_steps": settings(0.0, 1.0, (1e-320, 0.0, 0.75, 0.0, 0.0)) + run("line", 0.5, 0.0),
        "infinite_lower": settings(-INF, 1.0) + run("rational", -1e300, 0.5),
    }
    return seeds


def solver_monotone():
    # mode (bit 0: inversion; bit 1: zero finder ends descending), function,
    # lower, upper, root fraction, start, start fraction, abs_step, rel_step,
    # step_mult byte (1.5 + b / 2.55), abs_tol, rel_tol.
    def case(mode, shape, root, lower, upper, start, steps, mult, tols, falling=False,
             scale=(66, 0)):
        return (b(mode) + function(shape, root, falling=falling, scale=scale)
                + ds(lower, upper) + b(128) + d(start) + b(128) + ds(*steps) + b(mult)
                + ds(*tols))

    driver = ((0.5, 0.5), 9, (1e-50, 1e-8))  # step_mult 1.5 + 9 / 2.55 = 5.03
    cases = {
        "inversion_7_3": (1, "line", 7.3, 0.0, 100.0, 5.0) + driver,
        "inversion_falling": (1, "rational", 7.3, 0.0, 100.0, 5.0) + driver,
        "inversion_driver_range": (1, "cubic", 3.7e10, 0.0, 1e300, 5.0) + driver,
        "inversion_tiny_root": (1, "line", 1e-250, 0.0, 1e4, 5.0) + driver,
        "inversion_step": (1, "step", 42.0, -1e6, 1e6, -1e6) + driver,
        "inversion_zero_tols": (1, "two_slopes", 0.1, -1.0, 1.0, 0.9, (0.01, 0.0), 0,
                                (0.0, 0.0)),
        "inversion_huge": (1, "line", -1.6e308, -1.9e308, 1e-274, 1e-300, (1.0, 0.0), 0,
                           (0.0, 1e-12)),
        "zero_finder_ascending": (0, "line", 0.3, 0.0, 1.0, 0.0) + driver,
        "zero_finder_descending": (2, "line", 0.3, 0.0, 1.0, 0.0, (0.0, 0.0), 0, (1e-12, 0.0)),
        "zero_finder_exponential": (0, "exponential", -3.0, -700.0, 700.0, 0.0, (0.0, 0.0), 0,
                                    (0.0, 0.0)),
        "zero_finder_huge": (0, "line", -1.5e308, -1.7e308, -1.0e308, 0.0, (0.0, 0.0), 0,
                             (0.0, 1e-8)),
        "zero_finder_subnormal": (0, "cubic", 1e-320, -1e-310, 1e-310, 0.0, (0.0, 0.0), 0,
                                  (0.0, 0.0)),
    }
    seeds = {}
    for name, c in cases.items():
        mode, shape, root, lower, upper, start, steps, mult, tols = c
        seeds[name] = case(mode, shape, root, lower, upper, start, steps, mult, tols,
                           falling=name.endswith("falling"))
    return seeds


# The interface's single calls: the function's byte (interface_fuzz.cpp's
# order), three doubles, a tail byte and a status for message.
INTERFACE_FUNCTIONS = ["tails", "log_tails", "density", "log_density", "marcum_q", "quantile",
                       "find_df", "find_nonc", "shared_digits", "moments", "mode", "median"]


def interface():
    seeds = {}
    points = {
        "body": (5.0, 3.0, 2.0),
        "deep_upper": (2e5, 3.0, 10.0),
        "df_two_nonc_above_two": (0.5, 2.0, 2.5),
        "central": (1.0, 7.0, 0.0),
        "nonc_limit": (0.5, 4.0, 4294967295.0),
        "nan_df": (1.0, NAN, 1.0),
        "infinite_df": (1.0, INF, 1.0),
        "point_at_zero": (0.0, 0.0, 0.0),
    }
    for k, name in enumerate(INTERFACE_FUNCTIONS):
        for point, (a, df, nonc) in points.items():
            seeds[f"{name}_{point}"] = b(k) + ds(a, df, nonc) + b(1) + i(-6)
    # A df search at x = 1e300, the top of df's range, where the step between
    # doubles once answered a df beyond it (found by the target itself).
    seeds["find_df_step_at_range_top"] = bytes.fromhex("2ae4d61c003939393939393939652d303140")
    return seeds


# The batches: the function's byte (0-6 struct outputs, 7-13 plain ones), the
# row count, the thread count, the tail, and each column's shape byte (below
# 0x60 a scalar, 0xf0-0xf7 one short, 0xf8 and up one long) and values.
def interface_batch():
    seeds = {}
    for k in range(14):
        rows = 3 if k % 7 >= 4 else 8
        columns = b()
        for col, (shape, v) in enumerate(((0x80, 0.5), (0x00, 3.0), (0x80, 2.0))):
            count = 1 if shape < 0x60 else rows
            columns += b(shape) + ds(*[v * (j + 1) for j in range(count)])
        seeds[f"function_{k}"] = b(k, rows, 2, k & 1) + columns
    # Shapes that disagree: a column one short, one long.
    seeds["one_short"] = b(0, 4, 1, 0) + b(0xf0) + ds(1.0, 2.0, 3.0) + b(0) + d(3.0) + b(0) + d(1.0)
    seeds["one_long"] = b(9, 2, 0, 1) + b(0xf8) + ds(1.0, 2.0, 3.0) + b(0) + d(3.0) + b(0) + d(1.0)
    return seeds


# The CSV reader: records as users write them and as they break.
def csv():
    texts = {
        "plain": b"x,df\n10,3\n20,5\n",
        "crlf_bom": b"\xef\xbb\xbfx,df\r\n10,3\r\n",
        "quoted": b'p,x\n"0,5",3\n"a ""b""",4\n',
        "line_end_in_quotes": b'x\n"1\n2",3\n',
        "unclosed_quote": b'x\n"10,3\n20,5\n',
        "quote_in_unquoted": b'x\n1"0,3\n',
        "text_after_quote": b'x\n"1"0,3\n',
        "no_final_line_end": b"x,df\n10,3",
        "final_cr": b"x,df\n10,3\r",
        "blank_rows": b"x\n\n\n1\n",
        "not_utf8": b"x\n\xff\xfe,1\n",
    }
    return dict(texts)


TARGETS = {
    "machine_fuzz": machine,
    "erf_fuzz": erf,
    "gamma_family_fuzz": gamma_family,
    "residuals_fuzz": residuals,
    "gratio_fuzz": gratio,
    "cumchn_fuzz": cumchn,
    "cdfchn_fuzz": cdfchn,
    "zror_fuzz": zror,
    "invr_fuzz": invr,
    "solver_monotone_fuzz": solver_monotone,
    "interface_fuzz": interface,
    "interface_batch_fuzz": interface_batch,
    "csv_fuzz": csv,
}


def main():
    for target, make in TARGETS.items():
        folder = os.path.join(CORPUS, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in make().items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
