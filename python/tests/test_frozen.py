"""The frozen distribution dravic.ncx2(df, nc): its methods are the ufuncs
with df and nc bound; its moments, interval, power and random variates."""
import doctest

import numpy as np
import pytest

import dravic
from dravic import _frozen, _ufuncs

# (df, nc): central, small df, the body, a large noncentrality
PARAMETERS = [(3.0, 0.0), (0.5, 2.0), (4.0, 10.0), (20.0, 500.0)]


@pytest.mark.parametrize("df, nc", PARAMETERS)
def test_methods_are_the_ufuncs(df, nc):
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
    assert d.mean() == df + nc and d.var() == 2 * (df + 2 * nc)
    assert d.std() == np.sqrt(2 * (df + 2 * nc))
    assert d.median() == dravic.ncx2_ppf(0.5, df, nc)
    lo, hi = d.interval(0.9)
    tail = 0.5 * (1.0 - 0.9)
    assert lo == dravic.ncx2_ppf(tail, df, nc) and hi == dravic.ncx2_isf(tail, df, nc)
    assert d.cdf(lo) == pytest.approx(0.05, rel=1e-12) and d.sf(hi) == pytest.approx(0.05, rel=1e-12)


def test_parameters_broadcast_and_outside_the_domain_give_nan():
    d = dravic.ncx2([1.0, 2.0, 3.0], [[0.0], [5.0]])
    assert d.cdf(4.0).shape == (2, 3) and d.mean().shape == (2, 3)
    lo, hi = d.interval([[0.5], [0.9]])
    assert lo.shape == (2, 3) and np.all(lo < hi)
    with np.errstate(invalid="ignore"):
        assert np.isnan(dravic.ncx2(-1.0, 2.0).cdf(3.0))
        assert np.all(np.isnan(dravic.ncx2(3.0, 2.0).interval(1.5)))
    with pytest.raises(ValueError):
        dravic.ncx2(-1.0, 2.0).rvs(3, random_state=1)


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


@pytest.mark.parametrize("obj", [dravic, _frozen.ncx2, _frozen.ncx2.power] +
                         [getattr(_ufuncs, n) for n in dravic.__all__ if n != "ncx2"],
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
