"""The distribution object: ``ncx2``, the family (``ncx2.cdf(x, df, nc)``),
and ``ncx2(df, nc)``, the frozen distribution with df and nc bound."""
import math

import numpy as np

from . import _functions

_f = _functions.FUNCTIONS
_LAZY_OR_LABELLED = ("dask", "pandas", "xarray")

# The quadrature of entropy() and expect(): Gauss-Legendre rules on panels
# in u = ln x between quantiles of the distribution, each panel halved until
# two successive sums agree to kQuadTolerance relative.
_GAUSS = np.polynomial.legendre.leggauss(20)
_TAIL_LEVELS = (1e-20, 1e-12, 1e-7, 1e-4, 1e-2, 0.1, 0.3, 0.5)
_SMALLEST_X = 1e-300
_QUAD_TOLERANCE = 1e-13
_MAX_HALVINGS = 12


def _parameter(v):
    """A parameter as given where it is lazy or labelled (a Dask array, a
    pandas Series: the methods keep them so), otherwise a NumPy value."""
    module = type(v).__module__.split(".", 1)[0]
    if module in _LAZY_OR_LABELLED:
        return v
    arr = np.asarray(v)
    if arr.dtype.kind in "biu":
        arr = arr.astype(np.float64)
    elif arr.dtype.kind not in "f" or arr.dtype.itemsize > 8:
        arr = np.asarray(_functions._as_double("ncx2", arr))
    return arr[()]


def _generator(random_state):
    """A NumPy generator from None (fresh entropy), an int or a SeedSequence
    (a new Generator seeded with it), a Generator or a RandomState (used as
    it is, so the caller's stream advances)."""
    if random_state is None or isinstance(random_state, (int, np.integer, np.random.SeedSequence)):
        return np.random.default_rng(random_state)
    if isinstance(random_state, (np.random.Generator, np.random.RandomState)):
        return random_state
    raise TypeError("random_state must be None, an int, a numpy.random.SeedSequence, "
                    f"Generator or RandomState, not {type(random_state).__name__}")


def _raw_moment(n, df, nc):
    """E[X^n] from the cumulants k_j = 2^(j-1) (j-1)! (df + j nc):
    m_n = sum_{j=1..n} C(n-1, j-1) k_j m_{n-j}, m_0 = 1 (exact polynomials
    in df and nc, evaluated in double)."""
    m = [1.0]
    for order in range(1, n + 1):
        total = 0.0
        for j in range(1, order + 1):
            kappa = 2.0 ** (j - 1) * math.factorial(j - 1) * (df + j * nc)
            total = total + math.comb(order - 1, j - 1) * kappa * m[order - j]
        m.append(total)
    return m[n]


def _scalar_map(fn, df, nc):
    """fn(df, nc) for each pair of the broadcast parameters (the numerical
    methods work on one distribution at a time)."""
    d = np.asarray(df, dtype=float)
    c = np.asarray(nc, dtype=float)
    shape = np.broadcast(d, c).shape
    out = np.array([fn(float(a), float(b)) for a, b in np.broadcast(d, c)], dtype=float)
    return out.reshape(shape)[()]


def _in_domain(df, nc):
    return df >= 0 and 0 <= nc < 2.0**32 and math.isfinite(df)


def _panels(df, nc, lower, upper):
    """Breakpoints in u = ln x: the quantiles at the tail levels, each tail
    from its own side, within [lower, upper] and above 1e-300."""
    atom = math.exp(-nc / 2) if df == 0 else 0.0
    cont = 1.0 - atom  # the continuous part's mass
    levels = np.array(_TAIL_LEVELS)
    xs = np.concatenate([_f["ncx2_ppf"](atom + cont * levels, df, nc),
                         _f["ncx2_isf"](cont * levels, df, nc)])
    xs = np.clip(xs, max(lower, _SMALLEST_X), upper)
    u = np.unique(np.log(xs[np.isfinite(xs) & (xs > 0)]))
    if lower > 0 and np.isfinite(lower):
        u = np.union1d(u, [math.log(max(lower, _SMALLEST_X))])
    return u


def _quadrature(integrand, u):
    """The integral of integrand(u) over the panels [u_k, u_k+1], each
    refined by halving until two sums agree."""
    nodes, weights = _GAUSS
    total = 0.0
    for a, b in zip(u[:-1], u[1:]):
        previous = None
        for halving in range(_MAX_HALVINGS + 1):
            edges = np.linspace(a, b, 2**halving + 1)
            mid = 0.5 * (edges[1:] + edges[:-1])[:, None]
            half = 0.5 * (edges[1:] - edges[:-1])[:, None]
            points = mid + half * nodes
            s = float(np.sum(half * weights * integrand(points)))
            if previous is not None and abs(s - previous) <= _QUAD_TOLERANCE * max(abs(s), 1e-300):
                break
            previous = s
        total += s
    return total


def _entropy(df, nc):
    """-int f ln f over x > 0, in u = ln x; below 1e-300 the density's
    leading behaviour f ~ F (x/x0)^b (b = df/2 - 1) integrated in closed form."""
    if not _in_domain(df, nc) or df == 0:
        return math.nan
    u = _panels(df, nc, 0.0, math.inf)
    if len(u) < 2:
        return math.nan

    def integrand(v):
        log_f = _f["ncx2_logpdf"](np.exp(v), df, nc)
        with np.errstate(invalid="ignore"):
            return np.where(np.isfinite(log_f), -np.exp(log_f + v) * log_f, 0.0)

    h = _quadrature(integrand, u)
    x0 = math.exp(u[0])
    if x0 <= 2 * _SMALLEST_X:
        log_f0 = float(_f["ncx2_logpdf"](x0, df, nc))
        b = df / 2 - 1.0
        h -= math.exp(log_f0) * x0 * (log_f0 / (b + 1) - b / (b + 1) ** 2)
    return h


def _expect(func, df, nc, lb, ub, conditional):
    """E[g(X); lb <= X <= ub]: the atom at df = 0 where 0 lies in the
    interval, then the continuous part over (a, b] in u = ln x, the mass
    below the first breakpoint weighed at g there."""
    if not _in_domain(df, nc):
        return math.nan
    lower = -math.inf if lb is None else float(lb)
    upper = math.inf if ub is None else float(ub)
    if not lower <= upper:
        return math.nan
    g = (lambda x: x) if func is None else func
    atom = math.exp(-nc / 2) if df == 0 else 0.0
    with_atom = atom > 0 and lower <= 0 <= upper
    total = atom * float(g(0.0)) if with_atom else 0.0
    a = max(lower, 0.0)
    cdf = _f["ncx2_cdf"]
    if upper > 0:
        u = _panels(df, nc, a, upper)
        if len(u) >= 2:
            def integrand(v):
                x = np.exp(v)
                return np.asarray(g(x), dtype=float) * np.exp(_f["ncx2_logpdf"](x, df, nc) + v)

            total += _quadrature(integrand, u)
        x0 = math.exp(u[0])
        below = float(cdf(x0, df, nc)) - float(cdf(a, df, nc))
        if below > 0:
            total += below * float(g(x0))
    if conditional:
        mass = float(cdf(upper, df, nc)) - float(cdf(a, df, nc)) + (atom if with_atom else 0.0)
        total /= mass
    return total


class NoncentralChiSquare:
    """The noncentral chi-square distribution with ``df`` degrees of freedom
    and noncentrality ``nc`` (``nc = 0``: the central chi-square distribution),
    made by ``dravic.ncx2(df, nc)``.

    X is the sum of ``df`` squared normals with unit variance whose means'
    squares add up to ``nc`` (for integer df); in general a Poisson(nc/2)
    mixture of central chi-squares with ``df + 2j`` degrees of freedom. At
    df = 0 the mixture's first term is the point mass at 0: P(X = 0) =
    exp(-nc/2), held by cdf, sf, their logarithms, ppf, isf and rvs.

    ``df`` and ``nc`` may be arrays (they broadcast against the arguments of
    each method), Dask arrays (the methods stay lazy) or pandas Series (the
    results keep their index). Domain: df >= 0, 0 <= nc < 2**32 (df > 0 for
    the df and nc solvers). Outside it every method gives NaN with NumPy's
    invalid flag, as the functions do (rvs raises ValueError).

    Accuracy: that of the functions each method calls (``ncx2_cdf`` and the
    others): tails within 1e-13 relative down to 1e-300 for every nc below
    2**32, quantiles to full precision; moments from their closed forms;
    entropy and expect by quadrature (see each).

    >>> import dravic
    >>> d = dravic.ncx2(3, 2)
    >>> print(f"{d.cdf(10):.12f}", d.mean(), d.var())
    0.898564963514 5.0 14.0
    >>> print(f"{d.ppf(0.95):.10f}")
    12.2837537231
    """

    def __init__(self, df, nc=0.0):
        self.df = _parameter(df)
        self.nc = _parameter(nc)

    def __repr__(self):
        return f"ncx2(df={self.df!r}, nc={self.nc!r})"

    def __reduce__(self):
        return (NoncentralChiSquare, (self.df, self.nc))

    def cdf(self, x):
        """P(X <= x) (at df = 0, x = 0: the atom's mass exp(-nc/2))."""
        return _f["ncx2_cdf"](x, self.df, self.nc)

    def sf(self, x):
        """P(X > x), from the upper tail itself."""
        return _f["ncx2_sf"](x, self.df, self.nc)

    def logcdf(self, x):
        """ln P(X <= x), correct far below the range of doubles."""
        return _f["ncx2_logcdf"](x, self.df, self.nc)

    def logsf(self, x):
        """ln P(X > x), correct far below the range of doubles."""
        return _f["ncx2_logsf"](x, self.df, self.nc)

    def pdf(self, x):
        """The density at x (of the continuous part, at df = 0)."""
        return _f["ncx2_pdf"](x, self.df, self.nc)

    def logpdf(self, x):
        """The logarithm of the density at x."""
        return _f["ncx2_logpdf"](x, self.df, self.nc)

    def ppf(self, p):
        """The smallest x with P(X <= x) >= p, to full precision (0 where the
        atom at df = 0 holds p)."""
        return _f["ncx2_ppf"](p, self.df, self.nc)

    def isf(self, q):
        """The smallest x with P(X > x) <= q, found from q itself."""
        return _f["ncx2_isf"](q, self.df, self.nc)

    def support(self):
        """The interval (a, b) holding the distribution: (0, inf); (0, 0) for
        df = 0, nc = 0, all of whose mass is at 0; NaN outside the domain
        (and for df = inf)."""
        return self.ppf(0.0), self.isf(0.0)

    def _closed(self, value):
        return value + _functions.moment_domain(self.df, self.nc)

    def mean(self):
        """df + nc."""
        return self._closed(self.df + self.nc)

    def var(self):
        """2 (df + 2 nc)."""
        return self._closed(2.0 * (self.df + 2.0 * self.nc))

    def std(self):
        """sqrt(2 (df + 2 nc))."""
        return np.sqrt(self.var())

    def moment(self, order):
        """The raw moment E[X^order] for an integer order >= 0: a polynomial
        in df and nc, from the cumulants 2^(j-1) (j-1)! (df + j nc)."""
        if isinstance(order, bool) or not isinstance(order, (int, np.integer)) or order < 0:
            raise ValueError(f"moment needs an integer order >= 0, not {order!r}")
        return self._closed(_raw_moment(int(order), self.df, self.nc))

    def stats(self, moments="mv"):
        """Among the mean (m), variance (v), skewness (s) and excess kurtosis
        (k), those named in ``moments``, in that order: one value for one
        letter, a tuple otherwise. Skewness 2^(3/2) (df + 3 nc) / (df +
        2 nc)^(3/2), excess kurtosis 12 (df + 4 nc) / (df + 2 nc)^2."""
        unknown = set(moments) - set("mvsk")
        if unknown:
            raise ValueError(f"stats takes moments from 'mvsk', not {''.join(sorted(unknown))!r}")
        df, nc = self.df, self.nc
        spread = df + 2.0 * nc
        forms = {"m": lambda: self.mean(), "v": lambda: self.var(),
                 "s": lambda: self._closed(2.0**1.5 * (df + 3.0 * nc) / spread**1.5),
                 "k": lambda: self._closed(12.0 * (df + 4.0 * nc) / spread**2)}
        with np.errstate(divide="ignore", invalid="ignore"):
            values = tuple(forms[c]() for c in "mvsk" if c in moments)
        return values[0] if len(values) == 1 else values

    def median(self):
        """ppf(0.5): 0 at df = 0 where the atom holds half the mass or more
        (nc <= 2 ln 2)."""
        return self.ppf(0.5)

    def interval(self, confidence):
        """The central interval holding the probability ``confidence``: the
        lower quantile at (1 - confidence)/2 and the upper quantile at the same
        upper tail (each from its own tail); NaN for confidence outside
        [0, 1]."""
        confidence = np.asarray(confidence, dtype=float)
        with np.errstate(invalid="ignore"):
            tail = np.where((confidence >= 0) & (confidence <= 1), 0.5 * (1.0 - confidence),
                            np.nan)[()]
        return self.ppf(tail), self.isf(tail)

    def entropy(self):
        """The differential entropy -E[ln f(X)], by quadrature on the
        density in ln x (Gauss-Legendre panels between quantiles, refined
        until two sums agree to 1e-13); within 1e-11 relative (against
        mpmath: python/bench/accuracy.py, python/tests). NaN for df = 0, where the atom has no
        density, and outside the domain. One distribution at a time: array
        parameters are looped over (Dask and pandas parameters are computed)."""
        return _scalar_map(_entropy, self.df, self.nc)

    def expect(self, func=None, lb=None, ub=None, conditional=False):
        """E[func(X)] over lb <= X <= ub (the whole support by default; func
        the identity by default), by quadrature on the density in ln x as
        for entropy, plus func(0) times the atom at df = 0 where 0 is in the
        interval; ``conditional`` divides by P(lb <= X <= ub). func takes an
        array of x. Accuracy: within 1e-11 relative for smooth func (the
        raw moments against their closed forms: python/bench/accuracy.py,
        python/tests); the mass below
        the 1e-20 quantile (or 1e-300) is weighed at func of that point."""
        return _scalar_map(lambda a, b: _expect(func, a, b, lb, ub, conditional),
                           self.df, self.nc)

    def power(self, alpha=0.05):
        """The power of the chi-square test of level ``alpha`` with df degrees
        of freedom when the statistic's noncentrality is nc: P(X > c), where c
        is the central chi-square's upper quantile at alpha.

        >>> import dravic
        >>> print(f"{dravic.ncx2(3, 10).power(0.05):.10f}")
        0.7610630637
        """
        critical = _f["ncx2_isf"](alpha, self.df, 0.0)
        return _f["ncx2_sf"](critical, self.df, self.nc)

    def rvs(self, size=None, random_state=None):
        """Random variates. ``random_state``: None (fresh entropy), an int or
        a SeedSequence (a Generator seeded with it), a
        ``numpy.random.Generator`` or a legacy ``numpy.random.RandomState``
        (drawn from as it is). Each variate is drawn as the Poisson mixture:
        J ~ Poisson(nc/2), then X = 2 G with G ~ Gamma(df/2 + J) (df = 0 and
        J = 0 give X = 0, the atom of that case, with probability exp(-nc/2)).
        The same generator state gives the same variates.
        """
        rng = _generator(random_state)
        df = np.asarray(self.df, dtype=float)
        nc = np.asarray(self.nc, dtype=float)
        if np.any(~(df >= 0)) or np.any(np.isinf(df)) or np.any(~((nc >= 0) & (nc < 2.0**32))):
            raise ValueError("rvs needs 0 <= df < inf and 0 <= nc < 2**32")
        if size is None:
            size = np.broadcast(df, nc).shape
        j = rng.poisson(0.5 * nc, size=size)
        x = 2.0 * rng.standard_gamma(0.5 * df + j, size=size)
        return x[()] if isinstance(x, np.ndarray) else x


class NoncentralChiSquareFamily:
    """``dravic.ncx2``: the noncentral chi-square distributions. Called with
    the parameters it gives the distribution with them bound
    (``ncx2(df, nc)``, a ``NoncentralChiSquare``); its methods take them as
    their last arguments (``ncx2.cdf(x, df, nc)``, ``ncx2.ppf(p, df, nc)``,
    ``ncx2.mean(df, nc)``, ``ncx2.rvs(df, nc, size, random_state)``), each
    the same as the bound distribution's method (see ``NoncentralChiSquare``
    for their domains and accuracy); ``nc`` defaults to 0.

    >>> import dravic
    >>> print(f"{dravic.ncx2.sf(983.058, 4, 100):.6e}")
    9.998767e-101
    >>> dravic.ncx2.stats(3, 2, moments="mv")
    (5.0, 14.0)
    """

    def __call__(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc)

    def __repr__(self):
        return "dravic.ncx2"

    def __reduce__(self):
        return "ncx2"

    def cdf(self, x, df, nc=0.0):
        return _f["ncx2_cdf"](x, df, nc)

    def sf(self, x, df, nc=0.0):
        return _f["ncx2_sf"](x, df, nc)

    def logcdf(self, x, df, nc=0.0):
        return _f["ncx2_logcdf"](x, df, nc)

    def logsf(self, x, df, nc=0.0):
        return _f["ncx2_logsf"](x, df, nc)

    def pdf(self, x, df, nc=0.0):
        return _f["ncx2_pdf"](x, df, nc)

    def logpdf(self, x, df, nc=0.0):
        return _f["ncx2_logpdf"](x, df, nc)

    def ppf(self, p, df, nc=0.0):
        return _f["ncx2_ppf"](p, df, nc)

    def isf(self, q, df, nc=0.0):
        return _f["ncx2_isf"](q, df, nc)

    def support(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).support()

    def mean(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).mean()

    def var(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).var()

    def std(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).std()

    def median(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).median()

    def moment(self, order, df, nc=0.0):
        return NoncentralChiSquare(df, nc).moment(order)

    def stats(self, df, nc=0.0, moments="mv"):
        return NoncentralChiSquare(df, nc).stats(moments)

    def interval(self, confidence, df, nc=0.0):
        return NoncentralChiSquare(df, nc).interval(confidence)

    def entropy(self, df, nc=0.0):
        return NoncentralChiSquare(df, nc).entropy()

    def expect(self, func=None, df=None, nc=0.0, lb=None, ub=None, conditional=False):
        if df is None:
            raise TypeError("ncx2.expect needs df")
        return NoncentralChiSquare(df, nc).expect(func, lb, ub, conditional)

    def power(self, df, nc=0.0, alpha=0.05):
        return NoncentralChiSquare(df, nc).power(alpha)

    def rvs(self, df, nc=0.0, size=None, random_state=None):
        return NoncentralChiSquare(df, nc).rvs(size, random_state)


for _name in ("cdf", "sf", "logcdf", "logsf", "pdf", "logpdf", "ppf", "isf", "support", "mean",
              "var", "std", "median", "moment", "stats", "interval", "entropy", "expect",
              "power", "rvs"):
    getattr(NoncentralChiSquareFamily, _name).__doc__ = \
        getattr(NoncentralChiSquare, _name).__doc__
del _name

ncx2 = NoncentralChiSquareFamily()
