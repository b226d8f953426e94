"""The public functions as Python users call them: named parameters and real
signatures, the ufuncs' keywords passed through, float32 in and out, the
types NumPy has no loop for (converted or refused with a message), pandas
Series aligned, the atom at df = 0 and Marcum Q's domain."""
import decimal
import fractions
import inspect
import math
import pickle
import warnings

import numpy as np
import pytest

import dravic
from dravic._functions import SIGNATURES

NAMES = list(SIGNATURES)
# a point inside each function's domain, by parameter name
POINT = {"x": 4.0, "df": 3.0, "nc": 2.0, "p": 0.3, "q": 0.3, "m": 1.5, "a": 1.2, "b": 2.0}
POINT_FOR = {"gammainc": {"a": 2.5, "x": 1.0}, "gammaincc": {"a": 2.5, "x": 1.0},
             "ncx2_df_from_p": {"p": 0.3, "x": 4.0, "nc": 2.0},
             "ncx2_nc_from_p": {"p": 0.05, "x": 4.0, "df": 3.0},
             "ncx2_nc_from_q": {"q": 0.95, "x": 4.0, "df": 3.0}}


def point(name):
    params = SIGNATURES[name]
    values = POINT_FOR.get(name, POINT)
    return {p: values[p] for p in params}


@pytest.mark.parametrize("name", NAMES)
def test_named_parameters_and_a_real_signature(name):
    f = getattr(dravic, name)
    params = list(inspect.signature(f).parameters)
    assert params == [*SIGNATURES[name], "out", "kwargs"]
    assert f.__name__ == name and f.__module__ == "dravic"
    assert pickle.loads(pickle.dumps(f)) is f  # by name, as Pool and Dask send it
    kw = point(name)
    want = f.ufunc(*kw.values())
    assert f(**kw) == want and f(*kw.values()) == want
    first, *rest = SIGNATURES[name]
    assert f(kw[first], **{r: kw[r] for r in rest}) == want
    # help() shows the names, and the docstring keeps the ufunc's domain,
    # accuracy and example
    assert f"{name}({', '.join(SIGNATURES[name])}, out=None, **kwargs)" in \
        f"{name}{inspect.signature(f)}"
    assert "Domain" in f.__doc__ and "Accuracy" in f.__doc__ and ">>> " in f.__doc__
    with pytest.raises(TypeError):
        f(**kw, bogus=1.0)


def test_the_ufuncs_keywords_pass_through():
    x = np.linspace(1.0, 20.0, 6)
    out = np.full(6, -1.0)
    mask = x > 8.0
    got = dravic.ncx2_cdf(x, df=3.0, nc=2.0, out=out, where=mask)
    assert got is out and np.all(out[~mask] == -1.0)
    assert np.array_equal(out[mask], dravic.ufuncs.ncx2_cdf(x[mask], 3.0, 2.0))
    f32 = dravic.ncx2_sf(x, 3.0, 2.0, dtype=np.float32)
    assert f32.dtype == np.float32
    with pytest.raises(TypeError):  # NumPy's casting rule, not swallowed
        dravic.ncx2_sf(x, 3.0, 2.0, out=np.empty(6, dtype=np.int64))


# (name, arguments): float32 results are the double results rounded once,
# tails, inverses, Marcum Q, the central functions
FLOAT32 = [
    ("ncx2_cdf", ([0.5, 4.0, 30.0], 3.0, 2.0)),
    ("ncx2_logsf", ([0.5, 4.0, 300.0], 3.0, 2.0)),
    ("ncx2_pdf", ([1e-44, 4.0, 30.0], 0.1, 2.0)),  # 1e-44: a density above FLT_MAX
    ("ncx2_ppf", ([1e-30, 0.5, 0.999], 3.0, 2.0)),
    ("ncx2_nc_from_q", ([0.5, 0.9], 10.0, 3.0)),
    ("marcumq", ([1.0, 2.0], 1.0, 2.0)),
    ("gammaincc", ([0.5, 2.5], 1.0)),
    ("erfcx", ([-3.0, 0.5, 10.0],)),
]


@pytest.mark.parametrize("name, args", FLOAT32, ids=[c[0] for c in FLOAT32])
def test_float32_in_float32_out_rounded_once(name, args):
    f = getattr(dravic, name)
    f32 = [np.asarray(a, dtype=np.float32) for a in args]
    got = f(*f32)
    assert got.dtype == np.float32
    with np.errstate(over="ignore"):
        want = f(*[a.astype(np.float64) for a in f32]).astype(np.float32)
    assert np.array_equal(got, want)
    # float32 arrays with Python scalars stay float32, as in NumPy
    assert f(f32[0], *args[1:]).dtype == np.float32
    # and a float32 array among float64 arrays goes to float64
    if len(args) > 1:
        assert f(f32[0], *[np.full(1, a, dtype=np.float64) for a in args[1:]]).dtype == np.float64


# (argument, its nearest double): the types NumPy has no loop for
CONVERTED = [
    (np.longdouble(4.0), 4.0),
    (decimal.Decimal("4.0000000000000000000001"), 4.0),
    (fractions.Fraction(9, 2), 4.5),
    (2**64, 2.0**64),
    (10**400, np.inf),
    (np.array([decimal.Decimal(4), fractions.Fraction(1, 3)], dtype=object),
     np.array([4.0, 1.0 / 3.0])),
]


@pytest.mark.parametrize("value, nearest", CONVERTED,
                         ids=["longdouble", "decimal", "fraction", "int_2_64", "int_1e400",
                              "object_array"])
def test_types_without_a_loop_are_converted_to_the_nearest_double(value, nearest):
    assert np.array_equal(dravic.ncx2_cdf(value, 3.0, 2.0), dravic.ncx2_cdf(nearest, 3.0, 2.0))
    assert np.array_equal(dravic.ncx2_sf(10.0, df=value, nc=2.0),
                          dravic.ncx2_sf(10.0, nearest, 2.0))


# (argument, what the message says)
REFUSED = [
    (1j, "complex"),
    (np.array([1.0 + 2.0j]), "complex"),
    ("4.0", "not numbers"),
    (np.array([4.0, "a"], dtype=object), "real numbers"),
    (np.array([1.0, 2j], dtype=object), "real numbers"),
]


@pytest.mark.parametrize("value, says", REFUSED,
                         ids=["complex", "complex_array", "string", "object_string",
                              "object_complex"])
def test_other_types_are_refused_with_a_message(value, says):
    with pytest.raises(TypeError, match=says):
        dravic.ncx2_cdf(value, 3.0, 2.0)


def test_pandas_series_align_into_a_series():
    pd = pytest.importorskip("pandas")
    s = pd.Series([1.0, 5.0, 10.0], index=["a", "b", "c"], name="x")
    t = pd.Series([3.0, 4.0], index=["c", "b"], name="x")
    # one Series with scalars, two and three Series (which pandas itself
    # refuses for a ufunc of three inputs)
    one = dravic.ncx2_cdf(s, 3, 2)
    assert isinstance(one, pd.Series) and one.name == "x"
    assert np.array_equal(one.to_numpy(), dravic.ncx2_cdf(s.to_numpy(), 3, 2))
    same = dravic.ncx2_cdf(s, s, 10)
    assert list(same.index) == ["a", "b", "c"] and same.name == "x"
    assert np.array_equal(same.to_numpy(), dravic.ncx2_cdf(s.to_numpy(), s.to_numpy(), 10))
    aligned = dravic.ncx2_cdf(x=s, df=t, nc=pd.Series([2.0, 2.0, 2.0], index=["a", "b", "c"]))
    assert list(aligned.index) == ["a", "b", "c"] and aligned.name is None
    assert np.isnan(aligned["a"]) and aligned["b"] == dravic.ncx2_cdf(5.0, 4.0, 2.0)
    # two inputs: pandas' own alignment
    assert list(dravic.gammainc(s, t).index) == ["a", "b", "c"]
    # a DataFrame with scalars is pandas' own; with other pandas objects refused
    frame = pd.DataFrame({"u": [1.0, 2.0], "v": [3.0, 4.0]})
    assert isinstance(dravic.ncx2_cdf(frame, 3, 2), pd.DataFrame)
    with pytest.raises(TypeError, match="to_numpy"):
        dravic.ncx2_cdf(frame, frame, 2)


# nc: the atom at 0 of mass exp(-nc/2) at df = 0, in every function that
# gives a tail or a quantile
@pytest.mark.parametrize("nc", [0.0, 1e-20, 2.0, 100.0])
def test_the_atom_at_zero_df_in_the_functions(nc):
    mass, rest = math.exp(-nc / 2), -math.expm1(-nc / 2)
    assert dravic.ncx2_cdf(0.0, 0.0, nc) == pytest.approx(mass, rel=4e-16)
    assert dravic.ncx2_sf(0.0, 0.0, nc) == pytest.approx(rest, rel=4e-16)
    assert dravic.ncx2_logcdf(0.0, 0.0, nc) == -nc / 2
    with np.errstate(divide="ignore"):
        assert dravic.ncx2_logsf(0.0, 0.0, nc) == pytest.approx(np.log(rest), rel=1e-15)
    assert dravic.ncx2_ppf(mass, 0.0, nc) == 0.0 and dravic.ncx2_isf(rest, 0.0, nc) == 0.0
    if mass < 1.0:
        above = 0.5 * (1.0 + mass)  # a p beyond the atom
        x = dravic.ncx2_ppf(above, 0.0, nc)
        assert x > 0 and dravic.ncx2_cdf(x, 0.0, nc) == pytest.approx(above, rel=1e-12)


def test_quantiles_beyond_the_atom_round_trip():
    # nc over every decade, targets spread over the mass beyond the atom:
    # the quantile's tail is the target (through the smaller tail)
    nc = np.repeat(np.logspace(-10, 9, 39), 4)
    share = np.tile([1e-3, 0.3, 0.9, 1 - 1e-6], 39)
    mass, rest = np.exp(-nc / 2), -np.expm1(-nc / 2)
    q = rest * (1.0 - share)  # the upper tail at the answer
    x = dravic.ncx2_isf(q, 0.0, nc)
    assert np.all(np.isfinite(x) & (x > 0))
    assert np.all(np.abs(dravic.ncx2_sf(x, 0.0, nc) / q - 1) < 1e-9)
    p = mass + rest * share
    lower = p < 1.0  # p rounds to 1 where the mass beyond 0 is below 1e-16
    x = dravic.ncx2_ppf(p[lower], 0.0, nc[lower])
    assert np.all(np.isfinite(x) & (x > 0))
    got = dravic.ncx2_cdf(x, 0.0, nc[lower])
    assert np.all(np.abs(got - p[lower]) <= 1e-9 * np.minimum(p[lower], 1 - p[lower]) + 2e-16)


def test_the_atom_is_the_cxx_interfaces(cxx):
    nc = np.array([0.0, 1e-20, 2.0, 100.0, 1500.0])
    assert np.array_equal(dravic.ncx2_cdf(0.0, 0.0, nc), [cxx.tails(0.0, 0.0, c)[0] for c in nc])
    assert np.array_equal(dravic.ncx2_sf(0.0, 0.0, nc), [cxx.tails(0.0, 0.0, c)[1] for c in nc])
    with np.errstate(divide="ignore"):
        assert np.array_equal(dravic.ncx2_logsf(0.0, 0.0, nc),
                              [cxx.log_tails(0.0, 0.0, c)[1] for c in nc])
    p = np.array([0.1, 0.5, 0.9, 0.999])
    assert np.array_equal(dravic.ncx2_ppf(p, 0.0, 2.0),
                          [cxx.quantile(v, 0.0, 2.0, False) for v in p])
    assert np.array_equal(dravic.ncx2_isf(p, 0.0, 2.0),
                          [cxx.quantile(v, 0.0, 2.0, True) for v in p])


# (m, a, b) where Q_M is refused: M <= 0 and negative arguments
MARCUM_OUTSIDE = [(0.0, 1.0, 1.0), (-0.0, 1.0, 1.0), (-1.0, 1.0, 1.0), (-1e-300, 0.0, 0.0),
                  (-np.inf, 1.0, 1.0), (1.0, -1.0, 1.0), (1.0, 1.0, -1.0), (1.0, 2.0**16, 1.0)]


@pytest.mark.parametrize("m, a, b", MARCUM_OUTSIDE)
def test_marcum_q_refuses_orders_at_or_below_zero(m, a, b):
    for f in (dravic.marcumq, dravic.marcumqc):
        with np.errstate(invalid="raise"), pytest.raises(FloatingPointError):
            f(m, a, b)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)
            assert np.isnan(f(m, a, b))
    with np.errstate(invalid="raise"):  # and the smallest positive order is served
        assert 0.0 <= dravic.marcumq(1e-300, 1.0, 1.0) <= 1.0
        assert dravic.marcumq(np.inf, 1.0, 1.0) == 1.0
