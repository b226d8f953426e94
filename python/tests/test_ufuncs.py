"""The ufuncs as NumPy functions: their type and signatures, broadcasting,
out= and where=, dtypes, zero-size arrays, scalars, NaN and domain errors
through the floating-point state; each element bit for bit the single call
of the C++ interface or the C routine; loops without the interpreter lock.
(The functions of dravic call these ufuncs; both are tested here.)"""
import inspect
import pickle
import warnings

import numpy as np
import pytest

import dravic
from dravic import _ufuncs

# name, number of arguments, a point inside the domain, one outside it
UFUNCS = [
    ("ncx2_cdf", 3, (10.0, 3.0, 2.0), (10.0, -1.0, 2.0)),
    ("ncx2_sf", 3, (10.0, 3.0, 2.0), (10.0, 3.0, 2.0**32)),
    ("ncx2_logcdf", 3, (10.0, 3.0, 2.0), (10.0, 3.0, -1.0)),
    ("ncx2_logsf", 3, (10.0, 3.0, 2.0), (10.0, -0.5, 2.0)),
    ("ncx2_pdf", 3, (10.0, 3.0, 2.0), (10.0, 3.0, -2.0)),
    ("ncx2_logpdf", 3, (10.0, 3.0, 2.0), (10.0, -3.0, 2.0)),
    ("ncx2_ppf", 3, (0.5, 3.0, 2.0), (1.5, 3.0, 2.0)),
    ("ncx2_isf", 3, (0.5, 3.0, 2.0), (0.5, -1.0, 2.0)),
    ("ncx2_df_from_p", 3, (0.5, 10.0, 2.0), (0.5, -10.0, 2.0)),
    ("ncx2_df_from_q", 3, (0.5, 10.0, 2.0), (0.5, 0.0, 2.0)),
    ("ncx2_nc_from_p", 3, (0.5, 10.0, 3.0), (0.99, 10.0, 3.0)),
    ("ncx2_nc_from_q", 3, (0.5, 10.0, 3.0), (-0.5, 10.0, 3.0)),
    ("marcumq", 3, (1.0, 1.0, 2.0), (1.0, 1.0, -2.0)),
    ("marcumqc", 3, (1.0, 1.0, 2.0), (-1.0, 1.0, 2.0)),
    ("gammainc", 2, (2.5, 1.0), (-2.5, 1.0)),
    ("gammaincc", 2, (2.5, 1.0), (0.0, 0.0)),
    ("erf", 1, (0.5,), None),
    ("erfc", 1, (0.5,), None),
    ("erfcx", 1, (0.5,), None),
]
IDS = [u[0] for u in UFUNCS]


@pytest.mark.parametrize("name, nin, inside, outside", UFUNCS, ids=IDS)
def test_a_true_ufunc_with_float32_and_float64_loops(name, nin, inside, outside):
    f = getattr(dravic.ufuncs, name)
    assert isinstance(f, np.ufunc) and getattr(dravic, name).ufunc is f
    assert f.__name__ == name and (f.nin, f.nout) == (nin, 1)
    assert f.types == ["f" * nin + "->f", "d" * nin + "->d"]
    assert "Accuracy" in f.__doc__ and "Example" in f.__doc__
    # pickled by name, as Dask sends it to its workers
    assert pickle.loads(pickle.dumps(f)) is f


@pytest.mark.parametrize("name, nin, inside, outside", UFUNCS, ids=IDS)
def test_scalars_give_a_scalar_and_zero_size_gives_empty(name, nin, inside, outside):
    f = getattr(dravic, name)
    r = f(*inside)
    assert isinstance(r, np.float64) and np.isfinite(r)
    empty = f(*[np.empty((0, 3))] * nin)
    assert empty.shape == (0, 3) and empty.dtype == np.float64


@pytest.mark.parametrize("name, nin, inside, outside", UFUNCS, ids=IDS)
def test_nan_in_gives_nan_out_quietly(name, nin, inside, outside):
    f = getattr(dravic, name)
    for k in range(nin):
        args = list(inside)
        args[k] = np.nan
        with np.errstate(all="raise"):
            assert np.isnan(f(*args))


@pytest.mark.parametrize("name, nin, inside, outside",
                         [u for u in UFUNCS if u[3] is not None],
                         ids=[u[0] for u in UFUNCS if u[3] is not None])
def test_domain_error_is_nan_with_the_invalid_flag(name, nin, inside, outside):
    f = getattr(dravic, name)
    with np.errstate(invalid="raise"):
        with pytest.raises(FloatingPointError, match="invalid value"):
            f(*outside)
        f(*inside)  # and no flag inside the domain
    with np.errstate(invalid="ignore"):
        # in an array: the other elements are computed, nothing raises
        r = f(*[np.array([a, b]) for a, b in zip(inside, outside)])
    assert np.isfinite(r[0]) and np.isnan(r[1])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert np.isnan(f(*outside))
    assert any(issubclass(w.category, RuntimeWarning) for w in caught)


def test_flags_raised_on_the_way_are_not_reported():
    # A zero tail's logarithm, an underflowing density, a deep log tail:
    # correct results, and no divide, overflow or underflow flag for them.
    with np.errstate(all="raise"):
        assert dravic.ncx2_logcdf(0.0, 3.0, 1.0) == -np.inf
        assert dravic.ncx2_pdf(1e5, 3.0, 10.0) == 0.0
        assert dravic.ncx2_logsf(2e5, 3.0, 10.0) < -9e4
        assert dravic.erfc(30.0) == 0.0


def test_broadcasting_out_where_and_dtypes():
    x = np.linspace(0.5, 30.0, 12).reshape(3, 4)
    df = np.array([1.0, 2.0, 3.0, 4.0])
    nc = np.array([[0.0], [2.0], [10.0]])
    r = dravic.ncx2_cdf(x, df, nc)
    assert r.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert r[i, j] == dravic.ncx2_cdf(x[i, j], df[j], nc[i, 0])
    out = np.full((3, 4), -7.0)
    mask = x > 10.0
    got = dravic.ncx2_cdf(x, df, nc, out=out, where=mask)
    assert got is out
    assert np.array_equal(out[mask], r[mask]) and np.all(out[~mask] == -7.0)
    # int64 casts to double; the result is float64
    ints = dravic.ncx2_cdf(np.arange(1, 5), 3, 2)
    assert ints.dtype == np.float64
    assert np.array_equal(ints, dravic.ncx2_cdf(np.arange(1.0, 5.0), 3.0, 2.0))
    # float32 in, float32 out (the float32 loop; see test_functions.py);
    # a float32 output of float64 inputs is the rounded double; casting into
    # an integer output is refused by NumPy's casting rule
    f32 = np.array([0.25, 1.5], dtype=np.float32)
    assert dravic.ncx2_sf(f32, 3, 2).dtype == np.float32
    o32 = np.empty(2, dtype=np.float32)
    dravic.ncx2_sf(f32.astype(float), 3.0, 2.0, out=o32)
    assert np.array_equal(o32, dravic.ncx2_sf(f32.astype(float), 3, 2).astype(np.float32))
    with pytest.raises(TypeError):
        dravic.ncx2_sf(f32, 3, 2, out=np.empty(2, dtype=np.int64))
    # non-contiguous views
    big = np.linspace(0.1, 50.0, 40)
    assert np.array_equal(dravic.ncx2_pdf(big[::3], 2.0, 5.0),
                          dravic.ncx2_pdf(big[::3].copy(), 2.0, 5.0))


def test_infinite_and_signed_arguments():
    inf = np.inf
    cases = [
        (dravic.ncx2_cdf(inf, 3.0, 2.0), 1.0), (dravic.ncx2_cdf(-inf, 3.0, 2.0), 0.0),
        (dravic.ncx2_sf(-0.0, 3.0, 2.0), 1.0), (dravic.ncx2_cdf(5.0, inf, 2.0), 0.0),
        (dravic.ncx2_ppf(1.0, 3.0, 2.0), inf), (dravic.ncx2_isf(1.0, 3.0, 2.0), 0.0),
        (dravic.ncx2_ppf(0.0, 3.0, 2.0), 0.0), (dravic.ncx2_isf(0.0, 3.0, 2.0), inf),
        (dravic.ncx2_pdf(0.0, 1.0, 2.0), inf), (dravic.ncx2_pdf(0.0, 3.0, 2.0), 0.0),
        (dravic.ncx2_pdf(-1.0, 3.0, 2.0), 0.0), (dravic.gammainc(2.0, inf), 1.0),
        (dravic.erf(inf), 1.0), (dravic.erf(-inf), -1.0), (dravic.erfc(-inf), 2.0),
    ]
    for got, want in cases:
        assert got == want
    # df = 2 at x = 0: e^(-nc/2)/2, through the logarithm (a unit of rounding)
    assert dravic.ncx2_pdf(0.0, 2.0, 2.0) == pytest.approx(np.exp(-1.0) / 2, rel=4e-16)
    assert np.signbit(dravic.erf(-0.0))
    with np.errstate(all="raise"):  # subnormal and huge arguments return
        tiny, huge = 5e-324, np.finfo(float).max
        assert np.isfinite(dravic.ncx2_cdf(tiny, 0.5, 0.0))
        assert dravic.ncx2_cdf(huge, 3.0, 2.0) == 1.0
        assert np.isfinite(dravic.ncx2_ppf(0.5, tiny, tiny))


def test_loops_run_without_the_interpreter_lock():
    # NumPy releases the lock around the loops of a large enough call.
    assert np.all(_ufuncs._gil_held(np.zeros(10000)) == 0.0)
    assert np.all(_ufuncs._gil_held(np.zeros(3)) == 1.0)  # small calls keep it


def test_threads_calling_at_once_get_the_sequential_bits():
    from concurrent.futures import ThreadPoolExecutor

    p = np.linspace(1e-9, 1.0 - 1e-9, 20_000)
    jobs = [(dravic.ncx2_ppf, (p, 3.0, 10.0)), (dravic.ncx2_isf, (p, 0.5, 2.0)),
            (dravic.ncx2_logsf, (p * 500.0, 4.0, 50.0)), (dravic.ncx2_nc_from_q, (p, 20.0, 3.0))]
    def run(job):  # NumPy's error state is per thread: each sets its own
        with np.errstate(invalid="ignore"):
            return job[0](*job[1])

    sequential = [run(job) for job in jobs]
    with ThreadPoolExecutor(max_workers=4) as pool:
        concurrent = list(pool.map(run, jobs * 2))
    for got, want in zip(concurrent, sequential * 2):
        assert _bits_equal(got, want)


def _bits_equal(a, b):
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    return bool(np.all(np.isnan(a) == np.isnan(b)) and
                np.array_equal(a[~np.isnan(a)].view(np.uint64), b[~np.isnan(b)].view(np.uint64)))


def test_each_element_is_the_single_cxx_call(cxx, reference):
    t = reference("interface_sample.csv")
    x, df, nc, p, q = t["x"], t["df"], t["nonc"], t["p"], t["q"]
    # extra points: the central case, x at 0 and below, deep tails
    x = np.concatenate([x, [0.0, -1.0, 2000.0, 1e-3, 50.0]])
    df = np.concatenate([df, [3.0, 1.0, 3.0, 0.5, 2.0]])
    nc = np.concatenate([nc, [2.0, 0.0, 10.0, 0.0, 1e3]])
    prob = np.concatenate([np.minimum(p, q), [0.5, 1e-300, 0.25, 0.9, 1e-20]])
    single = {
        "ncx2_cdf": [cxx.tails(*a)[0] for a in zip(x, df, nc)],
        "ncx2_sf": [cxx.tails(*a)[1] for a in zip(x, df, nc)],
        "ncx2_logcdf": [cxx.log_tails(*a)[0] for a in zip(x, df, nc)],
        "ncx2_logsf": [cxx.log_tails(*a)[1] for a in zip(x, df, nc)],
        "ncx2_pdf": [cxx.density(*a) for a in zip(x, df, nc)],
        "ncx2_logpdf": [cxx.log_density(*a) for a in zip(x, df, nc)],
    }
    for name, want in single.items():
        assert _bits_equal(getattr(dravic, name)(x, df, nc), want), name
    inverses = {
        "ncx2_ppf": (df, nc, lambda a, b, c: cxx.quantile(a, b, c, False)),
        "ncx2_isf": (df, nc, lambda a, b, c: cxx.quantile(a, b, c, True)),
        "ncx2_nc_from_p": (np.abs(x) + 1.0, df, lambda a, b, c: cxx.find_nonc(a, b, c, False)),
        "ncx2_nc_from_q": (np.abs(x) + 1.0, df, lambda a, b, c: cxx.find_nonc(a, b, c, True)),
    }
    with np.errstate(invalid="ignore"):  # a few nc solutions lie below 0
        for name, (b, c, call) in inverses.items():
            got = getattr(dravic, name)(prob, b, c)
            solved = ~np.isnan(got)
            assert solved.sum() > len(got) // 2, name
            want = np.array([call(*a) for a in zip(prob[solved], b[solved], c[solved])])
            assert _bits_equal(got[solved], want), name
    k = slice(0, 40)  # the df solver is the costliest: a part of the rows
    got = dravic.ncx2_df_from_p(prob[k], x[k] + 1.0, nc[k])
    want = [cxx.find_df(a, b, c, False) for a, b, c in zip(prob[k], x[k] + 1.0, nc[k])]
    solved = ~np.isnan(got)
    assert solved.sum() > 20 and _bits_equal(got[solved], np.array(want)[solved])
    m, a, b = df / 2, np.sqrt(nc), np.sqrt(np.abs(x))
    assert _bits_equal(dravic.marcumq(m, a, b), [cxx.marcum_q(*v)[1] for v in zip(m, a, b)])
    assert _bits_equal(dravic.marcumqc(m, a, b), [cxx.marcum_q(*v)[0] for v in zip(m, a, b)])


def test_central_functions_are_the_c_routines(cxx, reference):
    g = reference("gratio.csv")
    a, x = g["a"], g["x"]
    with np.errstate(invalid="ignore"):
        gp, gq = dravic.gammainc(a, x), dravic.gammaincc(a, x)
    pairs = [cxx.gratio(u, v) for u, v in zip(a, x)]
    error = np.array([p == 2.0 for p, _ in pairs])
    assert np.all(np.isnan(gp[error])) and np.all(np.isnan(gq[error]))
    assert _bits_equal(gp[~error], [p for (p, _), e in zip(pairs, error) if not e])
    assert _bits_equal(gq[~error], [q for (_, q), e in zip(pairs, error) if not e])
    s = reference("special.csv")
    xs = np.concatenate([s["x"], [-0.0, 1e-310, 26.0, -27.0]])
    assert _bits_equal(dravic.erf(xs), [cxx.erf(v) for v in xs])
    assert _bits_equal(dravic.erfc(xs), [cxx.erfc1(0, v) for v in xs])
    assert _bits_equal(dravic.erfcx(xs), [cxx.erfc1(1, v) for v in xs])


def test_type_stubs_are_installed_and_name_every_function():
    import pathlib

    package = pathlib.Path(dravic.__file__).parent
    assert (package / "py.typed").is_file()
    stubs = (package / "__init__.pyi").read_text()
    ufunc_stubs = (package / "_ufuncs.pyi").read_text()
    for name in dravic.__all__:
        f = getattr(dravic, name)
        if isinstance(getattr(f, "ufunc", None), np.ufunc):
            params = ", ".join(f"{p}: ArrayLike" for p in inspect.signature(f).parameters
                               if p not in ("out", "kwargs"))
            assert f"def {name}({params}, out:" in stubs, name
            assert f"\n{name}: _UFunc{f.ufunc.nin}\n" in ufunc_stubs, name
        else:
            assert f"{name} as {name}" in stubs, name


SPECIAL_VALUES = np.array([0.0, -0.0, 5e-324, 2.2250738585072014e-308, 0.5, 1.0, 2.0**32,
                           np.finfo(float).max, np.inf, -np.inf, np.nan, -1.0])


@pytest.mark.parametrize("name, nin, inside, outside", UFUNCS, ids=IDS)
def test_every_bit_pattern_returns(name, nin, inside, outside):
    # Every combination of the special values, and random bit patterns: each
    # element returns; NaN comes out only for a NaN argument or with the
    # invalid flag; a NaN argument always gives NaN.
    f = getattr(dravic, name)
    grids = np.meshgrid(*[SPECIAL_VALUES] * nin, indexing="ij")
    rng = np.random.default_rng(2024)
    randoms = [rng.integers(0, 2**64, size=300, dtype=np.uint64).view(np.float64)
               for _ in range(nin)]
    args = [np.concatenate([g.ravel(), r]) for g, r in zip(grids, randoms)]
    with np.errstate(invalid="ignore"):
        got = f(*args)
    nan_in = np.any([np.isnan(a) for a in args], axis=0)
    assert np.all(np.isnan(got[nan_in]))
    quiet = ~nan_in & ~np.isnan(got)
    with np.errstate(invalid="raise"):
        f(*[a[quiet] for a in args])  # the non-NaN results raise no flag
    for k in np.flatnonzero(~nan_in & np.isnan(got))[:20]:
        with np.errstate(invalid="raise"), pytest.raises(FloatingPointError):
            f(*[a[k] for a in args])


def test_version_is_the_library_version():
    import re

    from conftest import REPO

    version = (REPO / "VERSION").read_text().strip()  # the one the library's build reads
    assert dravic.__version__ == version
    assert re.search(rf'^version = "{re.escape(version)}"$',
                     (REPO / "python" / "pyproject.toml").read_text(), re.M)
