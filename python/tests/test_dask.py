"""Dask: a Dask array passed to a ufunc is computed by Dask, a distribution
with Dask parameters stays lazy, and on a real
dask.distributed cluster (two worker processes started here) the result has
the bits of the local computation, also when a worker dies mid-computation."""
import os
import signal
import time

import numpy as np
import pytest

import dravic

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")


def same_bits(a, b):
    return a.dtype == b.dtype and a.shape == b.shape and a.tobytes() == b.tobytes()


def test_a_dask_array_stays_a_dask_array_until_computed():
    x = da.linspace(0.0, 40.0, 10_000, chunks=1000)
    calls = []

    def chunkwise(block):  # counts the chunks that Dask hands over
        calls.append(block.shape)
        return block

    lazy = dravic.ncx2_sf(x.map_blocks(chunkwise, dtype=float), 3, 10)
    assert isinstance(lazy, da.Array) and lazy.chunks == x.chunks
    assert all(s == (0,) for s in calls)  # nothing computed yet (at most its meta)
    got = lazy.compute(scheduler="threads")
    assert [s for s in calls if s != (0,)] == [(1000,)] * 10  # each chunk once, by Dask
    assert same_bits(got, dravic.ncx2_sf(x.compute(), 3, 10))
    # the three-argument ufuncs broadcast Dask arrays against each other
    df = da.from_array(np.array([1.0, 2.5, 7.0]), chunks=2)
    grid = dravic.ncx2_cdf(x[:4, None], df[None, :], 2.0)
    assert isinstance(grid, da.Array)
    assert same_bits(grid.compute(), dravic.ncx2_cdf(x[:4, None].compute(), df.compute(), 2.0))
    # and so do the frozen distribution's methods
    frozen = dravic.ncx2(3.0, 10.0).logsf(x)
    assert isinstance(frozen, da.Array)
    assert same_bits(frozen.compute(), dravic.ncx2_logsf(x.compute(), 3.0, 10.0))


def test_dask_parameters_keep_the_distribution_lazy():
    df_local = np.array([0.0, 1.0, 3.0, 8.0, 20.0])
    df = da.from_array(df_local, chunks=2)
    lazy, local = dravic.ncx2(df, 10.0), dravic.ncx2(df_local, 10.0)
    for method, args in [("cdf", (4.0,)), ("sf", (4.0,)), ("ppf", (0.3,)), ("mean", ()),
                         ("var", ()), ("std", ()), ("median", ()), ("moment", (3,))]:
        got = getattr(lazy, method)(*args)
        assert isinstance(got, da.Array), method
        assert same_bits(got.compute(), getattr(local, method)(*args)), method
    for got, want in zip([*lazy.stats("mvsk"), *lazy.support(), *lazy.interval(0.9)],
                         [*local.stats("mvsk"), *local.support(), *local.interval(0.9)]):
        assert isinstance(got, da.Array) and same_bits(got.compute(), want)


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None, silence_logs=40)
    c = distributed.Client(cluster)
    try:
        yield c
    finally:
        c.close()
        cluster.close()


def test_ten_million_elements_on_two_workers(client):
    assert len(client.scheduler_info()["workers"]) == 2
    n = 10_000_000
    x = da.random.RandomState(5).uniform(0.0, 80.0, size=n, chunks=500_000)
    df = 1.0 + (x * 7.0) % 9.0
    x_local, df_local = client.compute([x, df], sync=True)
    for f in (dravic.ncx2_cdf, dravic.ncx2_sf, dravic.ncx2_logsf):
        remote = client.compute(f(x, df, 10.0), sync=True)
        assert same_bits(remote, f(x_local, df_local, 10.0)), f.__name__


def test_a_killed_worker_loses_no_chunk(client):
    client.wait_for_workers(2)
    # the quantile: slower per element, so the kill lands mid-computation
    q = da.random.RandomState(9).uniform(1e-12, 1.0, size=800_000, chunks=20_000)
    q_local = client.compute(q, sync=True)
    result = dravic.ncx2_isf(q, 4.0, 50.0)
    persisted = client.persist(result)
    futures = distributed.futures_of(persisted)
    assert len(futures) == 40
    deadline = time.monotonic() + 120
    while sum(f.done() for f in futures) < 4 and time.monotonic() < deadline:
        time.sleep(0.02)
    holds = client.has_what()
    pids = client.run(os.getpid)
    victim = max(holds, key=lambda w: len(holds[w]))
    done_before = sum(f.done() for f in futures)
    assert holds[victim], "the worker to kill holds no result"
    os.kill(pids[victim], signal.SIGKILL)  # a worker process this test's cluster started
    assert done_before < len(futures), "the computation ended before the kill"
    got = client.compute(persisted, sync=True)
    assert same_bits(got, dravic.ncx2_isf(q_local, 4.0, 50.0))
    # the nanny started a new worker process in place of the killed one
    client.wait_for_workers(2, timeout=60)
    assert pids[victim] not in client.run(os.getpid).values()
