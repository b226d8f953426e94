#!/usr/bin/python3
"""The largest errors of the Python package against the project's references
(tests/data/*.csv), by function, as a Markdown table: relative errors of the
tails and the density where the reference is at least 1e-300 (below nc 1e3,
where the mixture serves, and from 1e3 on, where the quadrature does), errors of the logarithms relative to their size (absolute
below 1), and relative errors of the inverses from the reference inversions
and the random sample (x, df and nc, each from p and from q); the entropy
against mpmath and the raw moments by expect() against their closed forms.

Usage: python python/bench/accuracy.py   (dravic installed in that Python)
"""
import csv
import pathlib

import numpy as np

import dravic

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"


def read(name):
    with open(DATA / name, newline="", encoding="utf-8") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    cols = np.array(rows[1:], dtype=float).T
    return {h: cols[i] for i, h in enumerate(rows[0])}


def rel(got, want):
    return np.abs(got - want) / np.abs(want)


def log_err(got, want):
    return np.abs(got - want) / np.maximum(1.0, np.abs(want))


def conditioning_tolerance(sought, x, df, nc):
    """The tolerance of an inverse, as the tests hold it: max(1e-13, 4 x the
    smaller tail's stated accuracy over |d ln S / d ln t|, t the sought
    parameter), the slope from a central difference over t (1 +- 1e-5)."""
    h = 1e-5
    upper = dravic.ncx2_sf(x, df, nc) < dravic.ncx2_cdf(x, df, nc)
    scale = {2: (1, 0, 0), 3: (0, 1, 0), 4: (0, 0, 1)}[sought]

    def at(f):
        a, b, c = (v * (f if s else 1.0) for v, s in zip((x, df, nc), scale))
        return np.where(upper, dravic.ncx2_logsf(a, b, c), dravic.ncx2_logcdf(a, b, c))

    accuracy = 1e-13 + 2.22e-16 * np.abs(at(1.0))
    slope = np.abs(at(1 + h) - at(1 - h)) / (2 * h)
    return np.maximum(1e-13, 4.0 * accuracy / slope)


def main():
    rows = []
    tables = [read(n) for n in ("cumchn.csv", "random_sample.csv", "random_sample_2.csv",
                                "interface_sample.csv", "large_nonc.csv")]
    t = {k: np.concatenate([tb[k] for tb in tables]) for k in ("x", "df", "nonc", "p", "q")}
    for name, col in (("ncx2_cdf", "p"), ("ncx2_sf", "q")):
        got = getattr(dravic, name)(t["x"], t["df"], t["nonc"])
        served = t[col] >= 1e-300
        for label, band in (("nc < 1e3 (mixture)", t["nonc"] < 1e3),
                            ("1e3 <= nc < 2^32 (quadrature)", t["nonc"] >= 1e3)):
            k = served & band & (t["df"] <= 1e6)
            rows.append((f"`{name}`, {label}", k.sum(), rel(got[k], t[col][k]).max(), "1e-13"))
    lt = read("interface_log_tails.csv")
    for name, col in (("ncx2_logcdf", "log_p"), ("ncx2_logsf", "log_q")):
        got = getattr(dravic, name)(lt["x"], lt["df"], lt["nonc"])
        rows.append((f"`{name}` (to log q = {lt['log_q'].min():.0f})", len(got),
                     log_err(got, lt[col]).max(), "1e-13"))
    d = read("interface_density.csv")
    k = d["density"] >= 1e-300
    rows.append(("`ncx2_pdf`", k.sum(),
                 rel(dravic.ncx2_pdf(d["x"], d["df"], d["nonc"])[k], d["density"][k]).max(),
                 "1e-13"))
    rows.append(("`ncx2_logpdf`", len(d["x"]),
                 log_err(dravic.ncx2_logpdf(d["x"], d["df"], d["nonc"]), d["log_density"]).max(),
                 "1e-13"))
    inv = read("inversions.csv")
    s = read("interface_sample.csv")
    upper = s["q"] < s["p"]
    prob = np.where(upper, s["q"], s["p"])
    for which, name, lower_f, upper_f in ((2, "x", dravic.ncx2_ppf, dravic.ncx2_isf),
                                         (3, "df", dravic.ncx2_df_from_p, dravic.ncx2_df_from_q),
                                         (4, "nc", dravic.ncx2_nc_from_p, dravic.ncx2_nc_from_q)):
        r = inv["which"] == which
        x, df, nc, p = (inv[c][r] for c in ("x", "df", "nonc", "p"))
        args = {2: lambda pr, x, df, nc: (pr, df, nc), 3: lambda pr, x, df, nc: (pr, x, nc),
                4: lambda pr, x, df, nc: (pr, x, df)}[which]
        want = {2: x, 3: df, 4: nc}[which]
        errs = [rel(lower_f(*args(p, x, df, nc)), want)]
        tols = [conditioning_tolerance(which, x, df, nc)]
        h = p >= 0.25
        errs.append(rel(upper_f(*args((0.5 - p[h]) + 0.5, x[h], df[h], nc[h])), want[h]))
        tols.append(tols[0][h])
        k = s["nonc"] > 0 if which == 4 else np.ones(len(prob), bool)
        sx, sdf, snc = s["x"][k], s["df"][k], s["nonc"][k]
        swant = {2: sx, 3: sdf, 4: snc}[which]
        u = upper[k]  # each row's smaller tail, named as the lower or the upper one
        pk = prob[k]
        errs.append(rel(upper_f(*args(pk[u], sx[u], sdf[u], snc[u])), swant[u]))
        errs.append(rel(lower_f(*args(pk[~u], sx[~u], sdf[~u], snc[~u])), swant[~u]))
        st = conditioning_tolerance(which, sx, sdf, snc)
        tols += [st[u], st[~u]]
        e, tol = np.concatenate(errs), np.concatenate(tols)
        rows.append((f"{name} from p and q (`{lower_f.__name__}`, `{upper_f.__name__}`)", len(e),
                     e.max(), f"max(1e-13, 4 x conditioning); largest error / it: "
                     f"{np.max(e / tol):.2g}"))
    rows += quadrature_rows()
    print("| function | points | largest error | stated bound |")
    print("|---|---:|---:|---|")
    for label, n, err, bound in rows:
        print(f"| {label} | {n} | {err:.2g} | {bound} |")


def _mp_entropy(mp, df, nc):
    """-int f ln f at 20 digits: the central closed form, or mpmath's
    quadrature of the Poisson mixture's density."""
    if nc == 0:
        k = mp.mpf(df) / 2
        return k + mp.log(2 * mp.gamma(k)) + (1 - k) * mp.digamma(k)
    lam = mp.mpf(nc) / 2
    terms = int(lam + 30 * mp.sqrt(lam) + 40)

    def f(x):
        return mp.fsum(mp.exp(-lam) * lam**j / mp.factorial(j) * x ** (mp.mpf(df) / 2 + j - 1)
                       * mp.exp(-x / 2) / (2 ** (mp.mpf(df) / 2 + j) * mp.gamma(mp.mpf(df) / 2 + j))
                       for j in range(terms))

    centre, spread = df + nc, 12 * np.sqrt(2 * (df + 2 * nc))
    near_zero = [10.0**k for k in range(-30, 1, 2)] if df < 2 else [1.0]
    points = [0.0] + near_zero + [max(centre - spread, 1.0), centre, centre + spread,
                                  centre + 3 * spread]
    return mp.quad(lambda x: -f(x) * mp.log(f(x)) if f(x) > 0 else mp.mpf(0), points)


def quadrature_rows():
    """entropy against mpmath (20 digits), and expect's raw moments of
    orders 0 to 4 against their closed forms."""
    import mpmath as mp

    mp.mp.dps = 20
    cases = [(0.5, 0.0), (1.0, 0.0), (3.0, 0.0), (7.0, 0.0), (30.0, 0.0), (200.0, 0.0),
             (0.5, 2.0), (1.0, 5.0), (4.0, 10.0), (2.0, 100.0), (30.0, 50.0)]
    errors = [abs(dravic.ncx2(df, nc).entropy() / float(_mp_entropy(mp, df, nc)) - 1)
              for df, nc in cases]
    rows = [("`ncx2(df, nc).entropy()` against mpmath", len(errors), max(errors),
             "1e-11 (the docstring)")]
    moment_cases = [(3.0, 0.0), (0.5, 2.0), (4.0, 10.0), (1.0, 1e3), (50.0, 0.1), (0.05, 1.0),
                    (0.0, 3.0), (1e4, 1e5)]
    errors = []
    for df, nc in moment_cases:
        d = dravic.ncx2(df, nc)
        for n in range(5):
            errors.append(abs(d.expect(lambda x: x**n) / d.moment(n) - 1))
    rows.append(("`ncx2(df, nc).expect(x**n)`, n = 0..4, against the closed forms", len(errors),
                 max(errors), "1e-11 (the docstring)"))
    return rows


if __name__ == "__main__":
    main()
