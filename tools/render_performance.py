#!/usr/bin/env python3
"""Writes docs/performance.md from one run of the benchmark binary and the
accuracy report (tools/make_performance_report.sh runs both, then this).

Inputs: the Google Benchmark JSON file of bench/dravic_bench (medians of
interleaved repetitions), the Markdown tables of bench/dravic_accuracy, the
build directory (for the compiler) and the path of the figure relative to
docs/. Every number in the page comes from those files; nothing is typed in.

Usage: render_performance.py BENCH.json ACCURACY.md BUILD_DIR FIGURE OUTPUT.md
"""
import json
import os
import re
import subprocess
import sys

PEERS = (("boost:default", "Boost default"), ("boost:double", "Boost double"),
         ("rmath", "R (Rmath)"))

WORKLOAD_TITLES = {
    "cdf": "noncentral cdf, p",
    "ccdf": "noncentral cdf, q",
    "inverse_x": "inversion for x (which 2)",
    "inverse_df": "inversion for df (which 3)",
    "inverse_nonc": "inversion for nonc (which 4)",
    "gratio": "incomplete gamma ratio, grid",
    "erf": "erf",
    "erfc": "erfc",
    "erfc_scaled": "exp(x^2) erfc(x)",
}

# (workload, dravic variant, peer, largest ratio that meets the goal, strict)
GOALS = (
    ("cdf", "dravic:cumchn", "boost:default", 1.0 / 3.0, False),
    ("cdf", "dravic:cumchn", "boost:double", 1.0, True),
    ("cdf", "dravic:cumchn", "rmath", 0.1, False),
    ("inverse_x", "dravic:cdfchn", "boost:default", 1.0, False),
    ("inverse_df", "dravic:cdfchn", "boost:default", 1.0, False),
    ("inverse_nonc", "dravic:cdfchn", "boost:default", 1.0, False),
    ("gratio", "dravic:gratio", "boost:default", 1.0, True),
    ("gratio", "dravic:gratio", "boost:double", 1.0, True),
    ("gratio", "dravic:gratio", "rmath", 1.0, True),
    ("erf", "dravic:erf", "boost:default", 0.2, False),
    ("erfc", "dravic:erfc1", "boost:default", 0.2, False),
    ("erfc_scaled", "dravic:erfc1", "boost:default", 0.2, False),
)

def title(workload):
    if workload in WORKLOAD_TITLES:
        return WORKLOAD_TITLES[workload]
    if workload.startswith("cdf_nonc_"):
        return "noncentral cdf, p, nonc = " + workload[len("cdf_nonc_"):] + " only"
    if workload.startswith("gratio_"):
        return "gratio, region " + workload[len("gratio_"):].replace("_", " ")
    return workload


UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(path):
    """{(workload, implementation): (ns per evaluation, counters)} and the context."""
    with open(path) as f:
        data = json.load(f)
    out = {}
    order = []
    for b in data["benchmarks"]:
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        workload, _, impl = name.partition("/")
        points = b.get("points", 1.0) or 1.0
        ns = b["cpu_time"] * UNIT_SECONDS[b["time_unit"]] / points * 1e9
        out[(workload, impl)] = (ns, b)
        order.append((b.get("family_index", 0), workload))
    workloads = []
    for _, w in sorted(order):
        if w not in workloads:
            workloads.append(w)
    context = dict(data.get("context", {}))
    reps = sorted({b.get("repetitions", 0) for _, b in out.values()})
    context["repetitions"] = "/".join(str(r) for r in reps) or "?"
    return out, workloads, context


def command_output(args):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def machine(build_dir, context):
    lscpu = command_output(["lscpu"])
    model = re.search(r"^Model name:\s*(.+)$", lscpu, re.M)
    compiler = ""
    flags = "unknown flags"
    cache = os.path.join(build_dir, "CMakeCache.txt")
    if os.path.exists(cache):
        with open(cache) as f:
            text = f.read()
        m = re.search(r"^CMAKE_CXX_COMPILER:[A-Z]+=(.+)$", text, re.M)
        kind = re.search(r"^CMAKE_BUILD_TYPE:[A-Z]+=(.*)$", text, re.M)
        kind = kind.group(1) if kind else ""
        extra = re.search(r"^CMAKE_CXX_FLAGS:[A-Z]+=(.*)$", text, re.M)
        typed = re.search(rf"^CMAKE_CXX_FLAGS_{kind.upper()}:[A-Z]+=(.*)$", text, re.M)
        flags = " ".join(v.group(1).strip() for v in (extra, typed) if v and v.group(1).strip())
        flags = f"{kind} build, `{flags}` (the library adds `-ffp-contract=off -fno-fast-math`)"
        if m:
            compiler = command_output([m.group(1), "--version"]).splitlines()[0:1]
            compiler = compiler[0] if compiler else m.group(1)
    versions = []
    for pkg in ("libboost-dev", "r-mathlib", "libbenchmark-dev"):
        v = command_output(["dpkg-query", "-W", "-f=${Version}", pkg])
        versions.append(f"{pkg} {v}" if v else f"{pkg} (version unknown)")
    return {
        "cpu": model.group(1) if model else "unknown",
        "cpus": context.get("num_cpus", os.cpu_count()),
        "mhz": context.get("mhz_per_cpu", "?"),
        "compiler": compiler or "unknown",
        "flags": flags,
        "date": context.get("date", "?"),
        "build": context.get("library_build_type", "?"),
        "versions": ", ".join(versions),
        "repetitions": context.get("repetitions", "?"),
        "load": ", ".join(f"{v:.2f}" for v in context.get("load_avg", [])) or "?",
    }


def fmt_ns(ns):
    return f"{ns:.0f}" if ns >= 100 else f"{ns:.1f}"


def speed_table(meds, workloads):
    lines = ["| workload | dravic routine | dravic ns/eval | "
             + " | ".join(f"{label} ns/eval (ratio)" for _, label in PEERS) + " |",
             "|---|---|---:|" + "---:|" * len(PEERS)]
    ordered = sorted(meds.items(), key=lambda kv: kv[1][1].get("family_index", 0))
    for w in workloads:
        for (wl, impl), (ns, _) in ordered:
            if wl != w or not impl.startswith("dravic"):
                continue
            cells = []
            for peer, _ in PEERS:
                if (w, peer) in meds:
                    pns = meds[(w, peer)][0]
                    cells.append(f"{fmt_ns(pns)} ({ns / pns:.3g})")
                else:
                    cells.append("—")
            lines.append(f"| {title(w)} | {impl.split(':', 1)[1]}_ | {fmt_ns(ns)} | "
                         + " | ".join(cells) + " |")
    return "\n".join(lines)


def goal_table(meds):
    lines = ["| workload | against | goal | measured ratio | met |", "|---|---|---|---:|---|"]
    for w, impl, peer, limit, strict in GOALS:
        if (w, impl) not in meds or (w, peer) not in meds:
            continue
        ratio = meds[(w, impl)][0] / meds[(w, peer)][0]
        met = ratio < limit if strict else ratio <= limit
        goal = ("below " if strict else "at most ") + (f"1/{round(1 / limit)}" if limit < 1 else "1")
        if peer == "rmath" and w == "cdf":
            goal = "far below (taken here as at most 1/10)"
        label = dict(PEERS)[peer]
        lines.append(f"| {title(w)} | {label} | {goal} | {ratio:.3g} | "
                     + ("yes" if met else "**no**") + " |")
    return "\n".join(lines)


def search_table(meds):
    lines = ["| inversion | values requested per inversion (mean) | ns per inversion "
             "| ns per requested value | cdf ns/eval (grid) |",
             "|---|---:|---:|---:|---:|"]
    cdf = meds.get(("cdf", "dravic:cumchn"), (float("nan"), {}))[0]
    for w in ("inverse_x", "inverse_df", "inverse_nonc"):
        entry = meds.get((w, "dravic:cdfchn"))
        if not entry or "evaluations" not in entry[1]:
            continue
        ns, b = entry
        n = b["evaluations"]
        lines.append(f"| {WORKLOAD_TITLES[w]} | {n:.1f} | {fmt_ns(ns)} | {fmt_ns(ns / n)} "
                     f"| {fmt_ns(cdf)} |")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    bench_json, accuracy_md, build_dir, figure, output = sys.argv[1:]
    meds, workloads, context = medians(bench_json)
    info = machine(build_dir, context)
    with open(accuracy_md) as f:
        accuracy = f.read().strip()
    page = f"""# Performance and accuracy

Generated by `tools/make_performance_report.sh` from one run made on
{info['date']}; do not edit by hand, run the script again.

## How to reproduce

    tools/make_performance_report.sh

It builds the library and the benchmarks with the `bench` preset (release,
`-DDRAVIC_BUILD_BENCH=ON`, in `build/bench/`), runs `bench/dravic_bench` (Google Benchmark: every workload
on dravic and on each peer, repetitions interleaved at random, medians) and
`bench/dravic_accuracy` (each implementation against the committed mpmath
reference tables in `tests/data/`), draws the figure with R's base graphics
(`tools/plot_accuracy.R`) and writes this page (`tools/render_performance.py`).
It needs `libbenchmark-dev`, `libboost-dev`, `r-mathlib` and `r-base-core`
(`tools/install-deps.sh bench`).

## Machine

- CPU: {info['cpu']}, {info['cpus']} logical CPUs at {info['mhz']} MHz (one core used)
- Compiler: {info['compiler']}, {info['flags']}
- Google Benchmark reports its own library as a {info['build']} build (it times the code
  under test, which is built as above)
- Peers and tools: {info['versions']}
- Run: {info['repetitions']} repetitions of every benchmark, interleaved at random; load
  average of the machine at the start: {info['load']}

Peers, used as black boxes through their public interfaces: Boost.Math with
its default policy (double arguments promoted to extended precision inside)
and with `promote_double<false>` (double precision throughout), and R's
standalone math library (`pnchisq`, `qnchisq`, `pgamma`). dravic is called
through its C interface in the shared library; Boost is inlined header code.

## Speed

Median CPU time of one evaluation (the median over the repetitions of the
time for the whole grid, divided by the number of grid points), and in
brackets the ratio dravic/peer: below 1 means dravic is faster. `cumchn_`
and `gratio_` return both tails in one call; each peer is timed for the one
tail the row names (for the gratio workloads, P alone). The grids:

- cdf, ccdf and the inversions: df in {{1, 3, 10, 50, 200}} x nonc in
  {{0.5, 5, 50, 500, 5000}} x the 1%, 10%, 50%, 90% and 99% quantiles (125
  points; quantiles from Boost's `quantile` at set-up). The inversions
  solve for x from p, for df from (p, x, nonc) and for nonc from (p, x, df).
- the cdf rows with one noncentrality: the 25 points of the cdf grid at
  that noncentrality.
- gratio: shapes 0.3 to 1000 (11 values) x x/a from 0.5 to 2 (9 values), at
  accuracy level 1; the gratio region rows use a few points that each fall
  in one region of the incomplete gamma ratio.
- erf, erfc, exp(x^2) erfc(x): x from -6 to 6 in steps of 0.1.

{speed_table(meds, workloads)}

### Against the goals

{goal_table(meds)}

### What an inversion costs

cdfchn_'s search is fixed (start value 5.0, steps growing five-fold, a
bracketed zero finder to a relative tolerance of 1e-8), so an inversion costs
the number of function values the search requests times the cost of each.
The counts come from replaying the same search through the exported solvers
with one cumchn_ per requested value, checked to land on the very value
cdfchn_ returns.

{search_table(meds)}

## Accuracy

Relative error against the committed high-precision references (mpmath; each
table names its file), over the rows whose reference value is at least
1e-300. "failed" counts evaluations that gave no value (NaN, or an exception
of a peer); they count beyond every threshold. The inversions compare the
solved parameter with the exact solution for the same double inputs. Boost
has no scaled complementary error function: its exp(x^2) erfc(x) rows are
`erfc(x) * exp(x * x)` as a user would write it, which breaks down once
exp(x^2) overflows.

{accuracy}

## Figure

Largest relative error of p and of q of the noncentral chi-square
distribution against the noncentrality, over all df and x of
`tests/data/cumchn.csv` at each noncentrality, for dravic and each peer
(errors below 1e-17 drawn at 1e-17, errors of 1 or more and failures at 1).

![relative error of p and q against the noncentrality]({figure})
"""
    with open(output, "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
