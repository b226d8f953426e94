#!/usr/bin/python3
"""Speed of the Python package, against the C++ interface's batch loop and on
Dask clusters of 1, 2 and 4 worker processes.

Per element: the ufuncs ncx2_cdf and ncx2_sf at df = 3, nc = 10 on 1e6 points
x evenly spaced over [0.01, 60], and ncx2_ppf on p evenly spaced over
[1e-6, 1 - 1e-6], each against the C++ batch (dravic::tails, dravic::quantile
on one thread, python/bench/batch_timing.cpp, built here against the release
build's libdravic_cxx). The runs alternate between the two sides, each side's
best time of a round is kept, and the median over the rounds is reported. The
two sides' sequential sums of the results are compared (the same bits give
the same sum).

The cost of the Python functions' layer (named parameters, conversions) over
the ufuncs themselves: a scalar call and a call on 1e6 elements.

Dask: a 1e8-element ncx2_cdf (x uniform over [0, 80] drawn by Dask, chunks
of 1e6, summed on the workers; a new seed for each run, so no result is
reused) on a LocalCluster of 1, 2 and 4 single-thread
worker processes; the best of the repetitions, after a warm-up run, and the
machine's core count beside it.

Usage (from the repository, with dravic installed in the Python that runs it,
and build/release built):
    python python/bench/bench.py [--rounds 7] [--dask-elements 1e8] [--no-dask]
On a shared machine, `taskset -c 0,1 python ...` keeps the run (and its Dask
workers, which inherit the affinity) on two cores; the first line printed
says how many the run could use.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import time

import numpy as np

import dravic

REPO = pathlib.Path(__file__).resolve().parents[2]


def build_cxx(build_dir):
    exe = pathlib.Path(build_dir) / "python_batch_timing"
    lib = pathlib.Path(build_dir) / "libdravic_cxx.so"
    if not lib.is_file():
        sys.exit(f"{lib} missing: cmake --preset release && cmake --build --preset release")
    subprocess.run(["c++", "-std=c++17", "-O3", "-DNDEBUG", "-ffp-contract=off",
                    "-I", str(REPO / "include"), str(REPO / "python/bench/batch_timing.cpp"),
                    "-L", str(build_dir), "-ldravic_cxx", f"-Wl,-rpath,{build_dir}",
                    "-o", str(exe)], check=True)
    return exe


def cxx_time(exe, what, n, repetitions):
    out = subprocess.run([str(exe), what, str(n), str(repetitions)], check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0]), float(out[1])


def python_time(what, n, repetitions):
    if what == "ppf":
        args = (np.linspace(1e-6, 1.0 - 1e-6, n), 3.0, 10.0)
        f = dravic.ncx2_ppf
    else:
        args = (np.linspace(0.01, 60.0, n), 3.0, 10.0)
        f = dravic.ncx2_cdf if what == "cdf" else dravic.ncx2_sf
    out = np.empty(n)
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        f(*args, out=out)
        best = min(best, time.perf_counter() - start)
    return best / n * 1e9, float(np.add.accumulate(out)[-1])


def per_element(exe, rounds):
    rows = []
    for what, n, reps in (("cdf", 10**6, 3), ("sf", 10**6, 3), ("ppf", 10**5, 2)):
        cxx, py = [], []
        for _ in range(rounds):
            c, c_sum = cxx_time(exe, what, n, reps)
            p, p_sum = python_time(what, n, reps)
            cxx.append(c)
            py.append(p)
        rows.append((what, n, statistics.median(cxx), statistics.median(py), c_sum == p_sum))
    return rows


def wrapper_cost(rounds):
    """The cost of the public functions' Python layer over the ufunc itself:
    a scalar call (each call timed in batches of 20000, the best batch of a
    round), and a 1e6-element ncx2_cdf (the best of 3 calls a round). The
    sides alternate within each round; medians over the rounds."""
    ufunc, wrapper = dravic.ufuncs.ncx2_cdf, dravic.ncx2_cdf
    calls = {
        "ufunc": lambda: ufunc(10.0, 3.0, 2.0),
        "function": lambda: wrapper(10.0, 3.0, 2.0),
        "function, keywords": lambda: wrapper(10.0, df=3.0, nc=2.0),
    }
    batch = 20_000
    scalar = {k: [] for k in calls}
    for _ in range(rounds):
        for name, call in calls.items():
            best = float("inf")
            for _ in range(3):
                start = time.perf_counter()
                for _ in range(batch):
                    call()
                best = min(best, time.perf_counter() - start)
            scalar[name].append(best / batch * 1e9)
    x = np.linspace(0.01, 60.0, 10**6)
    out = np.empty_like(x)
    big = {"ufunc": [], "function": []}
    for _ in range(rounds):
        for name, f in (("ufunc", ufunc), ("function", wrapper)):
            best = float("inf")
            for _ in range(3):
                start = time.perf_counter()
                f(x, 3.0, 2.0, out=out)
                best = min(best, time.perf_counter() - start)
            big[name].append(best)
    return ({k: statistics.median(v) for k, v in scalar.items()},
            {k: statistics.median(v) for k, v in big.items()})


def dask_runs(n, workers_list, repetitions):
    import dask.array as da
    import distributed

    rows = []
    for workers in workers_list:
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=None, silence_logs=40) as cluster, \
                distributed.Client(cluster) as client:
            def graphs(seed):  # a new seed, new keys: nothing comes from a cache
                x = da.random.RandomState(seed).uniform(0.0, 80.0, size=n, chunks=10**6)
                return dravic.ncx2_cdf(x, 3.0, 10.0).sum(), x.sum()

            client.compute(graphs(0)[0], sync=True)  # warm-up: imports, first chunks
            times, draw, values = [], [], []
            for rep in range(1, repetitions + 1):
                total, draw_only = graphs(rep)
                start = time.perf_counter()
                values.append(client.compute(total, sync=True))
                times.append(time.perf_counter() - start)
                start = time.perf_counter()
                client.compute(draw_only, sync=True)
                draw.append(time.perf_counter() - start)
            value = tuple(values)
            rows.append((workers, min(times), min(draw), value))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--build", default=str(REPO / "build" / "release"))
    parser.add_argument("--dask-elements", type=float, default=1e8)
    parser.add_argument("--dask-workers", default="1,2,4")
    parser.add_argument("--dask-repetitions", type=int, default=2)
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()

    load = os.getloadavg()[0]
    usable = len(os.sched_getaffinity(0))
    print(f"hardware threads: {os.cpu_count()}, usable by this run (affinity): {usable}, "
          f"load average before the runs: {load:.2f}")
    exe = build_cxx(args.build)
    print("\n| per element, df 3, nc 10 | elements | C++ batch | Python ufunc | ratio | same sum |")
    print("|---|---:|---:|---:|---:|---|")
    for what, n, c, p, same in per_element(exe, args.rounds):
        print(f"| `ncx2_{what}` | {n:.0e} | {c:.0f} ns | {p:.0f} ns | {p / c:.2f} | "
              f"{'yes' if same else 'NO'} |")
    scalar, big = wrapper_cost(args.rounds)
    print("\n| the function's layer over the ufunc, `ncx2_cdf` | ufunc | function | "
          "function, keywords | cost |")
    print("|---|---:|---:|---:|---:|")
    print(f"| a scalar call | {scalar['ufunc']:.0f} ns | {scalar['function']:.0f} ns | "
          f"{scalar['function, keywords']:.0f} ns | "
          f"+{scalar['function, keywords'] - scalar['ufunc']:.0f} ns |")
    print(f"| 1e6 elements | {big['ufunc'] * 1e3:.1f} ms | {big['function'] * 1e3:.1f} ms | | "
          f"{(big['function'] / big['ufunc'] - 1) * 100:+.2f} % |")
    if args.no_dask:
        return
    n = int(args.dask_elements)
    workers = [int(w) for w in args.dask_workers.split(",")]
    rows = dask_runs(n, workers, args.dask_repetitions)
    base = rows[0][1]
    print(f"\n| Dask, `ncx2_cdf` on {n:.0e} elements | wall time | speed-up | of it: drawing x |")
    print("|---|---:|---:|---:|")
    for w, t, draw, _ in rows:
        print(f"| {w} worker{'s' if w > 1 else ''} | {t:.2f} s | {base / t:.2f} | {draw:.2f} s |")
    sums = {r[3] for r in rows}
    print(f"\nthe sums agree across worker counts: {len(sums) == 1}")


if __name__ == "__main__":
    main()
