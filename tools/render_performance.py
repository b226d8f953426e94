#!/usr/bin/env python3
"""Writes docs/performance.md from one run of the benchmark binary and the
accuracy report (tools/make_performance_report.sh runs both, then this).

Inputs: the Google Benchmark JSON file of bench/dravic_bench (medians of
interleaved repetitions), the Markdown tables of bench/dravic_accuracy, the
build directory (for the compiler), the path of the accuracy figure relative
to docs/, the output, and then the CSV of bench/dravic_costs (the cost
model), the CSV of the slow-input scan (dravic_bench --slow_scan=FILE) and
the path of the cost figure relative to docs/. Every number in the page
comes from those files; nothing is typed in.

With a ninth argument, the path of README.md, it also rewrites the headline
table there (between the markers <!-- headline:begin --> and
<!-- headline:end -->) from the same run, so the two never disagree.

The speed figure (figures/speed.png beside the accuracy figure) is drawn by
tools/plot_speed.R from the CSV that the second form writes from the same
benchmark run: one row per workload of the main grids and implementation,
with the median nanoseconds per evaluation.

Usage: render_performance.py BENCH.json ACCURACY.md BUILD_DIR FIGURE OUTPUT.md
                             COSTS.csv SLOW_SCAN.csv COST_FIGURE [README.md]
       render_performance.py --speed-csv BENCH.json SPEED.csv
"""
import csv
import json
import math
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
    ("cdf", "dravic:cumchn", "boost:default", 0.22, False),
    ("cdf", "dravic:cumchn", "boost:double", 0.6, False),
    ("cdf", "dravic:cumchn", "rmath", 0.1, False),
    ("inverse_x", "dravic:cdfchn", "boost:default", 1.0, False),
    ("inverse_x", "dravic:cdfchn", "boost:double", 0.9, False),
    ("inverse_df", "dravic:cdfchn", "boost:default", 1.0, False),
    ("inverse_df", "dravic:cdfchn", "boost:double", 0.5, False),
    ("inverse_nonc", "dravic:cdfchn", "boost:default", 1.0, False),
    ("inverse_nonc", "dravic:cdfchn", "boost:double", 0.5, False),
    ("gratio", "dravic:gratio", "boost:default", 1.0, True),
    ("gratio", "dravic:gratio", "boost:double", 0.4, False),
    ("gratio", "dravic:gratio", "rmath", 1.0, True),
    ("erf", "dravic:erf", "boost:default", 0.2, False),
    ("erfc", "dravic:erfc1", "boost:default", 0.2, False),
    ("erfc_scaled", "dravic:erfc1", "boost:default", 0.2, False),
    ("cdf_large_nonc_10000", "dravic:cumchn", "boost:double", 0.25, False),
    ("cdf_large_nonc_1e+06", "dravic:cumchn", "boost:double", 0.05, False),
    ("cdf_large_nonc_1e+08", "dravic:cumchn", "boost:double", 0.005, False),
)

def title(workload):
    if workload in WORKLOAD_TITLES:
        return WORKLOAD_TITLES[workload]
    if workload.startswith("cdf_nonc_"):
        return "noncentral cdf, p, nonc = " + workload[len("cdf_nonc_"):] + " only"
    if workload.startswith("cdf_large_nonc_"):
        return ("noncentral cdf, smaller tail, df 5, x at the mean and mean + 10 sd, nonc = "
                + workload[len("cdf_large_nonc_"):])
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
        inverse = round(1 / limit)
        shown = f"1/{inverse}" if limit < 1 and abs(1 / inverse - limit) < 1e-12 else f"{limit:g}"
        goal = ("below " if strict else "at most ") + shown
        if peer == "rmath" and w == "cdf":
            goal = "far below (taken here as at most 1/10)"
        label = dict(PEERS)[peer]
        lines.append(f"| {title(w)} | {label} | {goal} | {ratio:.3g} | "
                     + ("yes" if met else "**no**") + " |")
    return "\n".join(lines)


def read_costs(path):
    """The rows of bench/dravic_costs: {section: [row dicts]} and the slopes."""
    sections = {}
    slopes = {}
    with open(path) as f:
        for row in csv.DictReader(f):
            if row["section"] == "slope":
                slopes[row["workload"]] = float(row["ns_per_evaluation"])
                continue
            sections.setdefault(row["section"], []).append(row)
    return sections, slopes


def cost_table(costs):
    lines = ["| workload | ns per evaluation | fixed cost, ns | terms per evaluation "
             "| ns per term |", "|---|---:|---:|---:|---:|"]
    for r in costs.get("cdf", []):
        terms = float(r["terms"])
        # No terms: the quadrature served every point of the workload.
        counted = (f"{fmt_ns(float(r['fixed_ns']))} | {terms:.1f} | {float(r['step_ns']):.2f}"
                   if terms > 0 else "— | — (quadrature) | —")
        lines.append(f"| {title(r['workload'])} | {fmt_ns(float(r['ns_per_evaluation']))} "
                     f"| {counted} |")
    return "\n".join(lines)


def search_table(meds, costs):
    lines = ["| inversion | values requested | answered by the memo | settled by the tail bound "
             "| mixture evaluations | terms per evaluation | ns per inversion (benchmark median) |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    for r in costs.get("search", []):
        w = r["workload"]
        entry = meds.get((w, "dravic:cdfchn"))
        ns = fmt_ns(entry[0]) if entry else "—"
        lines.append(f"| {WORKLOAD_TITLES[w]} | {float(r['requested']):.2f} "
                     f"| {float(r['memo']):.2f} | {float(r['settled']):.2f} "
                     f"| {float(r['evaluations']):.2f} | {float(r['terms']):.1f} | {ns} |")
    return "\n".join(lines)


def sweep_table(costs):
    lines = ["| nonc | microseconds per evaluation | terms | ns per term |", "|---:|---:|---:|---:|"]
    for r in costs.get("sweep", []):
        terms = float(r["terms"])
        # No terms: the quadrature served the evaluation.
        counted = (f"{terms:.0f} | {float(r['step_ns']):.2f}" if terms > 0
                   else "— (quadrature) | —")
        lines.append(f"| {float(r['workload']):.10g} | {float(r['ns_per_evaluation']) / 1000:.3g} "
                     f"| {counted} |")
    return "\n".join(lines)


def large_nonc_slopes(meds):
    """Least-squares slope of log(time) against log(nonc) over the benchmark's
    cdf_large_nonc rows, per implementation, as Markdown text."""
    prefix = "cdf_large_nonc_"
    by_impl = {}
    for (workload, impl), (ns, _) in meds.items():
        if workload.startswith(prefix):
            by_impl.setdefault(impl, []).append((math.log(float(workload[len(prefix):])),
                                                 math.log(ns)))
    parts = []
    for impl, pts in sorted(by_impl.items()):
        n = len(pts)
        if n < 2:
            continue
        sx = sum(x for x, _ in pts)
        sy = sum(y for _, y in pts)
        sxx = sum(x * x for x, _ in pts)
        sxy = sum(x * y for x, y in pts)
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
        parts.append(f"{impl} {slope:.3f}")
    return ", ".join(parts) if parts else "not measured"


def read_scan(path):
    with open(path) as f:
        return [dict(r, seconds=float(r["seconds"]), nonc=float(r["nonc"]), which=int(r["which"]))
                for r in csv.DictReader(f)]


def scan_call(c):
    sought = {1: "", 2: "x", 3: "df", 4: "nonc"}[c["which"]]
    args = [f"p = {float(c['p']):.3g}" if c["which"] != 1 else None]
    for name in ("x", "df", "nonc"):
        if name != sought:
            args.append(f"{name} = {float(c[name]):.12g}")
    args = ", ".join(a for a in args if a)
    return f"which {c['which']}, {args}"


def scan_section(calls):
    if not calls:
        return "No slow-input scan was run."
    total = sum(c["seconds"] for c in calls)
    upto_1e8 = max(c["seconds"] for c in calls if c["which"] == 4 or c["nonc"] <= 1e8)
    overall = max(c["seconds"] for c in calls)
    lines = [f"{len(calls)} calls of cdfchn_, {total:.1f} s in all. The slowest call takes "
             f"**{upto_1e8 * 1e6:.0f} µs** for nonc up to 1e8 and **{overall * 1e6:.0f} µs** up "
             "to 2^32 (goals: at most 1 s and 2 s).", "",
             "| nonc | slowest call | microseconds |", "|---:|---|---:|"]
    bands = sorted({c["nonc"] for c in calls if c["which"] != 4})
    for band in bands:
        worst = max((c for c in calls if c["which"] != 4 and c["nonc"] == band),
                    key=lambda c: c["seconds"])
        lines.append(f"| {band:.10g} | {scan_call(worst)} | {worst['seconds'] * 1e6:.1f} |")
    fours = [c for c in calls if c["which"] == 4]
    if fours:
        worst = max(fours, key=lambda c: c["seconds"])
        lines.append(f"| (sought, up to 1e4) | {scan_call(worst)} | "
                     f"{worst['seconds'] * 1e6:.1f} |")
    return "\n".join(lines)


def ratio(meds, workload, impl, peer):
    if (workload, impl) not in meds or (workload, peer) not in meds:
        return None
    return meds[(workload, impl)][0] / meds[(workload, peer)][0]


def headline(meds, calls):
    """The README's headline: a few ratios and the slowest call of the scan."""
    def cell(rows, peer):
        values = [ratio(meds, w, impl, peer) for w, impl in rows]
        if all(v is None for v in values):
            return "—"
        return " / ".join("—" if v is None else f"{v:.2g}" if v < 1 else f"{v:.2f}"
                          for v in values)

    table = (("noncentral cdf (`cumchn_`)", (("cdf", "dravic:cumchn"),)),
             ("inversion for x / df / nonc (`cdfchn_` 2, 3, 4)",
              (("inverse_x", "dravic:cdfchn"), ("inverse_df", "dravic:cdfchn"),
               ("inverse_nonc", "dravic:cdfchn"))),
             ("incomplete gamma ratio (`gratio_`)", (("gratio", "dravic:gratio"),)),
             ("`erf_` / `erfc1_`", (("erf", "dravic:erf"), ("erfc", "dravic:erfc1"))))
    lines = ["| workload | Boost default | Boost double | R |", "|---|---:|---:|---:|"]
    for label, rows in table:
        lines.append(f"| {label} | " + " | ".join(cell(rows, peer) for peer, _ in PEERS) + " |")
    if calls:
        upto_1e8 = max(c["seconds"] for c in calls if c["which"] == 4 or c["nonc"] <= 1e8)
        overall = max(c["seconds"] for c in calls)
        lines += ["", f"The slowest call of the slow-input scan (p down to 1e-300, nonc up to "
                  f"2^32) takes {upto_1e8 * 1e6:.0f} µs for nonc up to 1e8 and {overall * 1e6:.0f} µs "
                  "up to 2^32."]
    return "\n".join(lines)


def rewrite_headline(readme, text):
    with open(readme) as f:
        content = f.read()
    begin, end = "<!-- headline:begin -->", "<!-- headline:end -->"
    if begin not in content or end not in content:
        sys.exit(f"{readme}: no headline markers")
    head, rest = content.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(readme, "w") as f:
        f.write(f"{head}{begin}\n{text}\n{end}{tail}")


# The workloads of the speed figure, in its order (top to bottom).
SPEED_WORKLOADS = ("cdf", "ccdf", "inverse_x", "inverse_df", "inverse_nonc", "gratio", "erf",
                   "erfc", "erfc_scaled")


def write_speed_csv(bench_json, path):
    meds, _, _ = medians(bench_json)
    labels = dict(PEERS)
    with open(path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["workload", "title", "implementation", "ns_per_evaluation"])
        for w in SPEED_WORKLOADS:
            for (wl, impl), (ns, _) in sorted(meds.items()):
                if wl != w:
                    continue
                name = "dravic" if impl.startswith("dravic") else labels.get(impl)
                if name:
                    out.writerow([w, title(w), name, f"{ns:.6g}"])


def interface_costs_section(build_dir):
    """The table of bench/interface_costs.cpp (report/interface_costs.md in
    the build directory), with what it measures; a note where it is absent."""
    path = os.path.join(build_dir, "report", "interface_costs.md")
    head = """### The interface's functions against the tails

`dravic_interface_costs` times the C++ interface's density, its log tails
below 2^-1022 (at the x where ln q is about -1000) and its inverses against
its tails, at df = 5 and x at the mean and at the mean plus 10 standard
deviations (the inverses from those points' p, at the mean only, where p
does not round to 1, and q), with Boost.Math's double-precision policy
beside them, each divided by the tails' time at the same points: workloads
interleaved, 11 rounds of at least 20 ms, the median per call. Below nonc
1e3 the tails are the mixture's, from 1e3 on the rule's; the density, the
deep log tails and the inverses' slopes take the rule wherever its saddle
parameter is at least 30 and the values need it (README.md, "Speed and
accuracy")."""
    if not os.path.exists(path):
        return head + "\n\n(not measured in this run)"
    with open(path) as f:
        return head + "\n\n" + f.read().strip()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--speed-csv":
        write_speed_csv(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) not in (9, 10):
        sys.exit(__doc__)
    bench_json, accuracy_md, build_dir, figure, output, costs_csv, scan_csv, cost_figure = \
        sys.argv[1:9]
    readme = sys.argv[9] if len(sys.argv) == 10 else None
    meds, workloads, context = medians(bench_json)
    speed_figure = os.path.join(os.path.dirname(figure), "speed.png")
    costs, slopes = read_costs(costs_csv)
    scan = read_scan(scan_csv)
    info = machine(build_dir, context)
    with open(accuracy_md) as f:
        accuracy = f.read().strip()
    interface_costs = interface_costs_section(build_dir)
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

### Where the time of an evaluation goes

Below nonc = 1e3 one evaluation of the cumulative does a fixed amount of
work at the centre of the mixture (one central pair from the incomplete gamma
ratio, two ln Gamma, two log and two exp) and then sums terms outward until
the rest is negligible; from 1e3 on the quadrature on the path of steepest
descent serves, with no terms (at most 15 nodes). From `bench/dravic_costs`: the time of one `cumchn_`, the time of
that fixed work (done through the exported routines that do it), the terms
summed, and the rest of the time divided by the terms (each time the
smallest of 15 repetitions of one pass over the points, measured apart from
the medians above, so the two differ with the state of the machine).

{cost_table(costs)}

### What an inversion costs

cdfchn_'s search is fixed (start value 5.0, steps growing five-fold, a
bracketed zero finder to a relative tolerance of 1e-8). Of the values it
requests, the driver answers a point asked for again from the values it has
kept (the zero finder starts from both ends of the step search's bracket),
and a point deep in a tail by a Chernoff bound that fixes the value to the
last bit; the rest are mixture evaluations. In the searches for x and df
the noncentrality stays fixed, and the driver computes the Poisson weight at
the mixture's centre once per search instead of once per evaluation. The
counts come from replaying each search with the driver's own pieces, checked
to land on the very value cdfchn_ returns; means per inversion over the
grid.

{search_table(meds, costs)}

{interface_costs}

### Time per call against the noncentrality

One evaluation at the mean with df = 3. Below nonc = 1e3 the mixture serves:
its terms, and with them the time, grow with the square root of the
noncentrality (the spread of the Poisson weights; below about nonc = 100 the
fixed cost dominates). From nonc = 1e3 on the quadrature on the path of
steepest descent serves, with no terms and a cost that does not depend on the
noncentrality: for nonc from 1e4 up, the fitted slope of log(time) against
log(nonc) is {slopes.get('time', float('nan')):.3f} (1/2 would be the square root). The
benchmark's large-noncentrality rows (df 5, x at the mean and 10 standard
deviations above it, nonc from 1e4 to 4e9, one interleaved run) give these
slopes of log(time) against log(nonc): {large_nonc_slopes(meds)}.

![time and terms of one evaluation against the noncentrality]({cost_figure})

{sweep_table(costs)}

### The slowest inputs

`dravic_bench --slow_scan` times single cdfchn_ calls for every `which`
over p from 1e-300 to 1 - 1e-10, df from 0.1 to 1e6, x from 40 standard
deviations below the mean to 40 above, and nonc up to just below 2^32 (the
largest the cumulative serves); the slowest call per noncentrality:

{scan_section(scan)}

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

## Figures

Median time of one evaluation on each workload of the speed table's main
grids, for dravic and each peer (log scale; the same run as the speed table,
drawn by `tools/plot_speed.R`); below it the accuracy on the same footing.

![median time per evaluation, dravic and the peers]({speed_figure})

Largest relative error of p and of q of the noncentral chi-square
distribution against the noncentrality, over all df and x of
`tests/data/cumchn.csv` at each noncentrality above 0, for dravic and each
peer (errors below 1e-17 drawn at 1e-17, errors of 1 or more and failures at
1).

![relative error of p and q against the noncentrality]({figure})
"""
    with open(output, "w") as f:
        f.write(page)
    if readme:
        rewrite_headline(readme, headline(meds, scan))


if __name__ == "__main__":
    main()
