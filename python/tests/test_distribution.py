"""The distribution object: dravic.ncx2(df, nc), its methods the functions
with df and nc bound, and the unfrozen form ncx2.cdf(x, df, nc); the
moments' closed forms and their domain, support, stats, entropy and expect
against closed forms and mpmath, interval, power, the atom at df = 0, random
variates from every kind of random_state, and pandas parameters."""
import doctest
import math
import pickle

import numpy as np
import pytest

import dravic
from dravic import _ufuncs

# (df, nc): central, small df, the body, a large noncentrality
PARAMETERS = [(3.0, 0.0), (0.5, 2.0), (4.0, 10.0), (20.0, 500.0)]


@pytest.mark.parametrize("df, nc", PARAMETERS)
def test_methods_are_the_functions(df, nc):
    d = dravic.ncx2(df, nc)
    x = np.array([0.0, 0.3, 2.0, 15.0, 700.0])
    probs = np.array([0.0, 1e-200, 0.05, 0.5, 1.0])
    for method, ufunc, args in [
        ("cdf", dravic.ncx2_cdf, x), ("sf", dravic.ncx2_sf, x),
        ("logcdf", dravic.ncx2_logcdf, x), ("logsf", dravic.ncx2_logsf, x),
        ("pdf", dravic.ncx2_pdf, x), ("logpdf", dravic.ncx2_logpdf, x),
        ("ppf", dravic.ncx2_ppf, probs), ("isf", dravic.ncx2_isf, probs),
    ]:
        assert np.array_equal(getattr(d, method)(args), ufunc(args, df, nc)), method
        # the unfrozen form: the same values, df and nc as the last arguments
        assert np.array_equal(getattr(dravic.ncx2, method)(args, df, nc), ufunc(args, df, nc))
    assert d.mean() == df + nc and d.var() == 2 * (df + 2 * nc)
    assert d.std() == np.sqrt(2 * (df + 2 * nc))
    assert d.median() == dravic.ncx2_ppf(0.5, df, nc)
    assert d.support() == (0.0, np.inf)
    lo, hi = d.interval(0.9)
    tail = 0.5 * (1.0 - 0.9)
    assert lo == dravic.ncx2_ppf(tail, df, nc) and hi == dravic.ncx2_isf(tail, df, nc)
    assert d.cdf(lo) == pytest.approx(0.05, rel=1e-12) and d.sf(hi) == pytest.approx(0.05, rel=1e-12)
    for method, args in [("mean", ()), ("var", ()), ("std", ()), ("median", ()),
                         ("support", ()), ("moment", (3,)), ("interval", (0.5,))]:
        assert getattr(dravic.ncx2, method)(*args, df, nc) == getattr(d, method)(*args), method
    assert dravic.ncx2.power(df, nc, alpha=0.01) == d.power(0.01)
    assert dravic.ncx2.stats(df, nc, moments="mvsk") == d.stats("mvsk")


def test_the_family_freezes_and_pickles():
    d = dravic.ncx2(3.0, 2.0)
    assert isinstance(d, dravic.NoncentralChiSquare)
    assert isinstance(dravic.ncx2, dravic.NoncentralChiSquareFamily)
    assert repr(d) == "ncx2(df=3.0, nc=2.0)"
    assert pickle.loads(pickle.dumps(dravic.ncx2)) is dravic.ncx2
    e = pickle.loads(pickle.dumps(d))
    assert (e.df, e.nc) == (3.0, 2.0) and e.cdf(4.0) == d.cdf(4.0)
    assert dravic.ncx2(3).nc == 0.0 and dravic.ncx2.cdf(4.0, 3) == dravic.ncx2_cdf(4.0, 3, 0)


def test_parameters_broadcast_and_outside_the_domain_give_nan():
    d = dravic.ncx2([1.0, 2.0, 3.0], [[0.0], [5.0]])
    assert d.cdf(4.0).shape == (2, 3) and d.mean().shape == (2, 3)
    assert d.stats("s").shape == (2, 3) and d.entropy().shape == (2, 3)
    lo, hi = d.interval([[0.5], [0.9]])
    assert lo.shape == (2, 3) and np.all(lo < hi)
    with np.errstate(invalid="ignore"):
        assert np.isnan(dravic.ncx2(-1.0, 2.0).cdf(3.0))
        assert np.all(np.isnan(dravic.ncx2(3.0, 2.0).interval(1.5)))
    with pytest.raises(ValueError):
        dravic.ncx2(-1.0, 2.0).rvs(3, random_state=1)


# (df, nc) outside the domain: negative df or nc, nc at 2**32 and beyond, NaN
OUTSIDE = [(-1.0, 2.0), (3.0, -0.5), (3.0, 2.0**32), (3.0, 2.0**33), (np.nan, 2.0),
           (3.0, np.nan)]


@pytest.mark.parametrize("df, nc", OUTSIDE)
def test_every_summary_is_nan_outside_the_domain(df, nc):
    d = dravic.ncx2(df, nc)
    with np.errstate(invalid="ignore"):
        values = [d.mean(), d.var(), d.std(), d.median(), d.moment(0), d.moment(2),
                  *d.stats("mvsk"), *d.support(), *d.interval(0.9), d.entropy(), d.expect()]
    assert all(np.isnan(v) for v in values), values
    if not (np.isnan(df) or np.isnan(nc)):  # NaN arguments give NaN quietly
        with np.errstate(invalid="raise"), pytest.raises(FloatingPointError):
            d.mean()


def test_moment_takes_integer_orders_only():
    d = dravic.ncx2(3.0, 2.0)
    assert d.moment(0) == 1.0 and d.moment(1) == d.mean()
    for bad in (-1, 1.5, "2", True):
        with pytest.raises(ValueError):
            d.moment(bad)
    with pytest.raises(ValueError):
        d.stats("mvx")


# (df, nc): the moments' closed forms against the textbook ones and against
# the quadrature of the density; entropy against mpmath
MOMENT_CASES = [(3.0, 0.0), (0.5, 2.0), (4.0, 10.0), (1.0, 1e3), (50.0, 0.1)]


@pytest.mark.parametrize("df, nc", MOMENT_CASES)
def test_moments_closed_forms_and_quadrature(df, nc):
    d = dravic.ncx2(df, nc)
    mean, var = df + nc, 2 * (df + 2 * nc)
    third = mean**3 + 3 * mean * var + 8 * (df + 3 * nc)  # E[X^3] from the cumulants
    m, v, s, k = d.stats("mvsk")
    assert (m, v) == (mean, var)
    assert s == pytest.approx(8 * (df + 3 * nc) / var**1.5, rel=1e-15)
    assert k == pytest.approx(48 * (df + 4 * nc) / var**2, rel=1e-15)
    assert d.moment(2) == pytest.approx(var + mean**2, rel=1e-15)
    assert d.moment(3) == pytest.approx(third, rel=1e-15)
    # the same from the density itself, by quadrature
    assert d.expect(lambda x: np.ones_like(x)) == pytest.approx(1.0, rel=1e-11)
    for n in (1, 2, 3, 4):
        assert d.expect(lambda x: x**n) == pytest.approx(d.moment(n), rel=1e-11), n
    central4 = d.expect(lambda x: (x - mean) ** 4)
    assert central4 / var**2 - 3 == pytest.approx(k, rel=1e-9, abs=1e-10)


def _mp_density(mp, x, df, nc):
    lam = mp.mpf(nc) / 2
    terms = int(lam + 30 * mp.sqrt(lam) + 40)
    return mp.fsum(mp.exp(-lam) * lam**j / mp.factorial(j) *
                   x ** (mp.mpf(df) / 2 + j - 1) * mp.exp(-x / 2) /
                   (2 ** (mp.mpf(df) / 2 + j) * mp.gamma(mp.mpf(df) / 2 + j))
                   for j in range(terms))


# (df, nc) for entropy: the central closed form, a density infinite at 0,
# the body, a large noncentrality
ENTROPY_CASES = [(3.0, 0.0), (0.5, 0.0), (7.0, 0.0), (0.5, 2.0), (4.0, 10.0), (2.0, 100.0)]


@pytest.mark.parametrize("df, nc", ENTROPY_CASES)
def test_entropy_against_mpmath(df, nc):
    mp = pytest.importorskip("mpmath")
    mp.mp.dps = 20
    if nc == 0:
        k = mp.mpf(df) / 2  # k + ln(2 Gamma(k)) + (1 - k) psi(k), k = df/2
        want = k + mp.log(2 * mp.gamma(k)) + (1 - k) * mp.digamma(k)
    else:
        def integrand(x):
            f = _mp_density(mp, x, df, nc)
            return -f * mp.log(f) if f > 0 else mp.mpf(0)
        centre = df + nc
        spread = 12 * math.sqrt(2 * (df + 2 * nc))
        # log-spaced points towards 0, where a df below 2 makes it infinite
        near_zero = [10.0**k for k in range(-30, 1, 2)] if df < 2 else [1.0]
        points = [0.0] + near_zero + \
            [max(centre - spread, 1.0), centre, centre + spread, centre + 3 * spread]
        want = mp.quad(integrand, sorted(set(points)))
    assert dravic.ncx2(df, nc).entropy() == pytest.approx(float(want), rel=1e-11, abs=1e-12)


def test_expect_over_an_interval_and_conditional():
    d = dravic.ncx2(4.0, 3.0)
    lb, ub = 2.0, 9.0
    mass = d.cdf(ub) - d.cdf(lb)
    assert d.expect(lambda x: np.ones_like(x), lb=lb, ub=ub) == pytest.approx(mass, rel=1e-11)
    assert d.expect(lambda x: np.ones_like(x), lb=lb, ub=ub, conditional=True) == \
        pytest.approx(1.0, rel=1e-11)
    inside = d.expect(lb=lb, ub=ub)
    assert lb * mass < inside < ub * mass
    assert d.expect(lb=lb, ub=ub, conditional=True) == pytest.approx(inside / mass, rel=1e-12)
    # the unfrozen form takes the same arguments after df and nc
    assert dravic.ncx2.expect(None, 4.0, 3.0, lb=lb, ub=ub) == inside
    assert np.isnan(d.expect(lb=5.0, ub=1.0))


# nc at df = 0, from a nearly empty continuous part to an atom below 1e-300
ATOM_NC = [1e-8, 0.5, 2.0, 2 * math.log(2), 30.0, 1500.0]


@pytest.mark.parametrize("nc", ATOM_NC)
def test_the_atom_at_zero_df(nc):
    d = dravic.ncx2(0.0, nc)
    mass = math.exp(-nc / 2)
    assert d.cdf(0.0) == pytest.approx(mass, rel=4e-16, abs=1e-320)
    assert d.sf(0.0) == pytest.approx(-math.expm1(-nc / 2), rel=4e-16)
    assert d.logcdf(0.0) == -nc / 2
    assert d.logsf(0.0) == pytest.approx(math.log(-math.expm1(-nc / 2)), rel=1e-15)
    assert d.cdf(-1e-300) == 0.0 and d.cdf(1e-300) == pytest.approx(mass, rel=1e-13)
    # quantiles: 0 where the atom holds the target, the x beyond it otherwise
    assert d.ppf(0.0) == 0.0 and d.ppf(mass) == 0.0 and d.isf(1.0) == 0.0
    assert d.isf(-math.expm1(-nc / 2)) == 0.0
    median = d.median()
    assert (median == 0.0) == (mass >= 0.5)
    if median > 0:
        assert d.cdf(median) == pytest.approx(0.5, rel=1e-12)
    # the mean through the atom and the continuous part together
    assert d.expect() == pytest.approx(nc, rel=1e-11)
    assert d.expect(lambda x: np.ones_like(x)) == pytest.approx(1.0, rel=1e-11)
    assert np.isnan(d.entropy())


def test_all_mass_at_zero_when_df_and_nc_are_zero():
    d = dravic.ncx2(0.0, 0.0)
    assert d.cdf(0.0) == 1.0 and d.sf(0.0) == 0.0 and d.logsf(0.0) == -np.inf
    assert d.support() == (0.0, 0.0)
    assert d.ppf(1.0) == 0.0 and d.isf(0.0) == 0.0 and d.median() == 0.0
    assert np.all(d.rvs(100, random_state=3) == 0.0)
    assert d.mean() == 0.0 and d.var() == 0.0


# (df, alpha, nc): a power against mpmath, from the central critical value
POWER = [(3.0, 0.05, 10.0), (1.0, 0.01, 4.0), (10.0, 0.05, 0.0), (2.0, 1e-8, 60.0)]


@pytest.mark.parametrize("df, alpha, nc", POWER)
def test_power_against_mpmath(df, alpha, nc):
    mp = pytest.importorskip("mpmath")
    mp.mp.dps = 40
    # the critical value c: Q(df/2, c/2) = alpha, then P(X > c) as the
    # Poisson mixture of central upper tails
    c = 2 * mp.findroot(lambda t: mp.gammainc(df / 2, t, mp.inf, regularized=True) - alpha,
                        float(dravic.ncx2_isf(alpha, df, 0.0)) / 2)
    lam = mp.mpf(nc) / 2
    power = mp.fsum(mp.exp(-lam) * lam**k / mp.factorial(k) *
                    mp.gammainc(df / 2 + k, c / 2, mp.inf, regularized=True)
                    for k in range(int(lam + 40 * mp.sqrt(lam) + 60)))
    got = dravic.ncx2(df, nc).power(alpha)
    assert got == pytest.approx(float(power), rel=1e-12)
    assert (got == pytest.approx(alpha, rel=1e-12)) == (nc == 0.0)


@pytest.mark.parametrize("df, nc", PARAMETERS + [(0.0, 3.0)])
def test_variates_follow_the_distribution(df, nc):
    d = dravic.ncx2(df, nc)
    n = 200_000
    x = d.rvs(n, random_state=np.random.default_rng(12345))
    assert x.shape == (n,) and np.all(x >= 0)
    # the same generator state gives the same variates; a seed is a generator
    assert np.array_equal(x, d.rvs(n, random_state=12345))
    # mean within 6 standard errors
    assert abs(x.mean() - d.mean()) <= 6 * d.std() / np.sqrt(n)
    # the empirical distribution within 6 binomial standard errors of the cdf
    # at its quartiles (the atom at 0 when df = 0 included)
    points = d.ppf([0.25, 0.5, 0.75]) if df > 0 else np.array([0.0, 1.0, 4.0])
    for t in points:
        p = d.cdf(t) if t > 0 else np.exp(-nc / 2)  # P(X = 0) = e^(-nc/2) for df = 0
        assert abs(np.mean(x <= t) - p) <= 6 * np.sqrt(p * (1 - p) / n)
    assert np.shape(d.rvs(random_state=1)) == ()
    assert d.rvs((2, 3), random_state=1).shape == (2, 3)



# random_state as a user has it: none, a seed, a SeedSequence, a Generator,
# a legacy RandomState
STATES = [
    ("none", lambda: None, False),
    ("int", lambda: 7, True),
    ("seed_sequence", lambda: np.random.SeedSequence(7), True),
    ("generator", lambda: np.random.default_rng(7), True),
    ("random_state", lambda: np.random.RandomState(7), True),
]


@pytest.mark.parametrize("kind, make, reproducible", STATES, ids=[s[0] for s in STATES])
def test_random_state_kinds(kind, make, reproducible):
    d = dravic.ncx2(3.0, 2.0)
    a = d.rvs(1000, random_state=make())
    assert a.shape == (1000,) and np.all(a >= 0) and a.dtype == np.float64
    assert np.array_equal(a, d.rvs(1000, random_state=make())) == reproducible
    assert abs(a.mean() - 5.0) < 6 * math.sqrt(14.0 / 1000)
    state = make()
    if state is not None and not isinstance(state, (int, np.random.SeedSequence)):
        # a generator object is drawn from as it is: its stream advances
        first, second = d.rvs(5, random_state=state), d.rvs(5, random_state=state)
        assert not np.array_equal(first, second)
    assert np.shape(dravic.ncx2.rvs(3.0, 2.0, size=(2, 3), random_state=make())) == (2, 3)


def test_random_state_of_another_kind_is_refused():
    with pytest.raises(TypeError, match="random_state"):
        dravic.ncx2(3.0, 2.0).rvs(3, random_state="seed")


def test_pandas_parameters_keep_their_index():
    pd = pytest.importorskip("pandas")
    df = pd.Series([1.0, 3.0, 8.0], index=["a", "b", "c"], name="df")
    d = dravic.ncx2(df, 10.0)
    for got, want in [(d.cdf(4.0), dravic.ncx2_cdf(4.0, df.to_numpy(), 10.0)),
                      (d.mean(), df.to_numpy() + 10.0),
                      (d.median(), dravic.ncx2_ppf(0.5, df.to_numpy(), 10.0)),
                      (d.stats("v"), 2 * (df.to_numpy() + 20.0))]:
        assert isinstance(got, pd.Series) and list(got.index) == ["a", "b", "c"]
        assert np.array_equal(got.to_numpy(), want)
    # x as a Series as well: aligned with the parameter's index
    x = pd.Series([4.0, 5.0], index=["c", "a"])
    got = d.cdf(x)
    assert list(got.index) == ["a", "b", "c"] and np.isnan(got["b"])
    assert got["c"] == dravic.ncx2_cdf(4.0, 8.0, 10.0)

@pytest.mark.parametrize("obj", [dravic, dravic.NoncentralChiSquare, dravic.NoncentralChiSquareFamily,
                                 dravic.NoncentralChiSquare.power] +
                         [getattr(dravic, n) for n in dravic.ufuncs.__all__] +
                         [getattr(_ufuncs, n) for n in dravic.ufuncs.__all__],
                         ids=lambda o: getattr(o, "__name__", "dravic"))
def test_docstring_examples(obj):
    finder = doctest.DocTestFinder(recurse=False)
    tests = finder.find(obj, name=getattr(obj, "__name__", "dravic"), globs={"dravic": dravic})
    examples = [t for t in tests if t.examples]
    assert examples, "no example in the docstring"
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for t in examples:
        runner.run(t)
    assert runner.failures == 0
