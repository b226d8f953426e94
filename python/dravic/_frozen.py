"""The frozen distribution ncx2(df, nc): the ufuncs with df and nc bound."""
import numpy as np

from . import _ufuncs


class ncx2:
    """The noncentral chi-square distribution with ``df`` degrees of freedom
    and noncentrality ``nc`` (``nc = 0``: the central chi-square distribution).

    X is the sum of ``df`` squared normals with unit variance whose means'
    squares add up to ``nc`` (for integer df); in general a Poisson(nc/2)
    mixture of central chi-squares with ``df + 2j`` degrees of freedom.

    ``df`` and ``nc`` may be arrays; they broadcast against the arguments of
    each method. Domain: df >= 0 (df > 0 for the quantiles), 0 <= nc < 2**32.
    Outside it the methods give NaN with NumPy's invalid flag, as the ufuncs do.

    Accuracy: that of the ufuncs each method calls (``ncx2_cdf`` and the
    others): tails within 1e-13 relative down to 1e-300 for every nc below 2**32,
    quantiles to full precision.

    >>> import dravic
    >>> d = dravic.ncx2(3, 2)
    >>> print(f"{d.cdf(10):.12f}", d.mean(), d.var())
    0.898564963514 5.0 14.0
    >>> print(f"{d.ppf(0.95):.10f}")
    12.2837537231
    """

    def __init__(self, df, nc=0.0):
        self.df = np.asarray(df, dtype=float)[()]
        self.nc = np.asarray(nc, dtype=float)[()]

    def __repr__(self):
        return f"ncx2(df={self.df!r}, nc={self.nc!r})"

    def cdf(self, x):
        """P(X <= x)."""
        return _ufuncs.ncx2_cdf(x, self.df, self.nc)

    def sf(self, x):
        """P(X > x), from the upper tail itself."""
        return _ufuncs.ncx2_sf(x, self.df, self.nc)

    def logcdf(self, x):
        """ln P(X <= x), correct far below the range of doubles."""
        return _ufuncs.ncx2_logcdf(x, self.df, self.nc)

    def logsf(self, x):
        """ln P(X > x), correct far below the range of doubles."""
        return _ufuncs.ncx2_logsf(x, self.df, self.nc)

    def pdf(self, x):
        """The density at x."""
        return _ufuncs.ncx2_pdf(x, self.df, self.nc)

    def logpdf(self, x):
        """The logarithm of the density at x."""
        return _ufuncs.ncx2_logpdf(x, self.df, self.nc)

    def ppf(self, p):
        """x with P(X <= x) = p, to full precision."""
        return _ufuncs.ncx2_ppf(p, self.df, self.nc)

    def isf(self, q):
        """x with P(X > x) = q, found from q itself, to full precision."""
        return _ufuncs.ncx2_isf(q, self.df, self.nc)

    def mean(self):
        """df + nc."""
        return self.df + self.nc

    def var(self):
        """2 (df + 2 nc)."""
        return 2.0 * (self.df + 2.0 * self.nc)

    def std(self):
        """The standard deviation, sqrt(2 (df + 2 nc))."""
        return np.sqrt(self.var())

    def median(self):
        """The median, ppf(0.5)."""
        return self.ppf(0.5)

    def interval(self, confidence):
        """The central interval holding the probability ``confidence``: the
        lower quantile at (1 - confidence)/2 and the upper quantile at the same
        upper tail (each from its own tail)."""
        confidence = np.asarray(confidence, dtype=float)
        with np.errstate(invalid="ignore"):
            tail = np.where((confidence >= 0) & (confidence <= 1), 0.5 * (1.0 - confidence),
                            np.nan)
        return self.ppf(tail), self.isf(tail)

    def power(self, alpha=0.05):
        """The power of the chi-square test of level ``alpha`` with df degrees
        of freedom when the statistic's noncentrality is nc: P(X > c), where c
        is the central chi-square's upper quantile at alpha.

        >>> import dravic
        >>> print(f"{dravic.ncx2(3, 10).power(0.05):.10f}")
        0.7610630637
        """
        critical = _ufuncs.ncx2_isf(alpha, self.df, 0.0)
        return _ufuncs.ncx2_sf(critical, self.df, self.nc)

    def rvs(self, size=None, random_state=None):
        """Random variates, drawn with a NumPy ``Generator``.

        ``random_state`` is a ``numpy.random.Generator``, a seed for
        ``numpy.random.default_rng`` or None (a fresh unseeded generator).
        Each variate is drawn as the Poisson mixture: J ~ Poisson(nc/2), then
        X = 2 G with G ~ Gamma(df/2 + J) (the central chi-square with df + 2J
        degrees of freedom; df = 0 and J = 0 give X = 0, the atom of that case).
        The same generator state gives the same variates.
        """
        rng = random_state if isinstance(random_state, np.random.Generator) \
            else np.random.default_rng(random_state)
        df = np.asarray(self.df, dtype=float)
        nc = np.asarray(self.nc, dtype=float)
        if np.any(~(df >= 0)) or np.any(np.isinf(df)) or np.any(~((nc >= 0) & (nc < 2.0**32))):
            raise ValueError("rvs needs 0 <= df < inf and 0 <= nc < 2**32")
        if size is None:
            size = np.broadcast(df, nc).shape
        j = rng.poisson(0.5 * nc, size=size)
        x = 2.0 * rng.standard_gamma(0.5 * df + j, size=size)
        return x[()] if isinstance(x, np.ndarray) else x
