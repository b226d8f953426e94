"""dravic: the noncentral chi-square distribution for NumPy.

The functions take their arguments by position or by name
(``ncx2_cdf(x, df=3, nc=2)``), broadcast them as NumPy does and accept
``out=``, ``where=`` and the other keywords of a NumPy ufunc: each is a thin
function over a NumPy ufunc compiled from the dravic library, the ufuncs
themselves being in ``dravic.ufuncs`` (for Dask arrays, which they serve
lazily through NumPy's protocol, and for numpy functions that take a ufunc).
float32 arguments give float32 results, computed in double and rounded once;
float64 results are the library's own bits. Decimal, Fraction, longdouble
and Python ints of any size are converted to the nearest double; complex
arguments are refused with a TypeError. pandas Series give Series, aligned
on their indexes. NumPy releases the interpreter lock around the loops of
calls larger than a few hundred elements.

Tails are accurate to 1e-13 relative down to 1e-300 for every noncentrality
below 2**32 (df up to 1e6), their logarithms far below that, and the inverses
(``ncx2_ppf``, ``ncx2_isf`` and the df and nc solvers) to full precision.
Arguments outside a function's domain give NaN and raise NumPy's invalid
flag (see ``np.errstate``); no function raises for a value outside it.

``dravic.ncx2`` is the distribution: ``ncx2(df, nc)`` binds the parameters,
``ncx2.cdf(x, df, nc)`` and the other methods take them.

>>> import dravic
>>> print(f"{dravic.ncx2_sf(983.058, df=4, nc=100):.6e}")
9.998767e-101
>>> d = dravic.ncx2(3, 10)
>>> print(f"{d.isf(1e-200):.10f}")
1118.6218569388
"""
from . import ufuncs
from ._distribution import NoncentralChiSquare, NoncentralChiSquareFamily, ncx2
from ._functions import FUNCTIONS as _FUNCTIONS

erf = _FUNCTIONS["erf"]
erfc = _FUNCTIONS["erfc"]
erfcx = _FUNCTIONS["erfcx"]
gammainc = _FUNCTIONS["gammainc"]
gammaincc = _FUNCTIONS["gammaincc"]
marcumq = _FUNCTIONS["marcumq"]
marcumqc = _FUNCTIONS["marcumqc"]
ncx2_cdf = _FUNCTIONS["ncx2_cdf"]
ncx2_df_from_p = _FUNCTIONS["ncx2_df_from_p"]
ncx2_df_from_q = _FUNCTIONS["ncx2_df_from_q"]
ncx2_isf = _FUNCTIONS["ncx2_isf"]
ncx2_logcdf = _FUNCTIONS["ncx2_logcdf"]
ncx2_logpdf = _FUNCTIONS["ncx2_logpdf"]
ncx2_logsf = _FUNCTIONS["ncx2_logsf"]
ncx2_nc_from_p = _FUNCTIONS["ncx2_nc_from_p"]
ncx2_nc_from_q = _FUNCTIONS["ncx2_nc_from_q"]
ncx2_pdf = _FUNCTIONS["ncx2_pdf"]
ncx2_ppf = _FUNCTIONS["ncx2_ppf"]
ncx2_sf = _FUNCTIONS["ncx2_sf"]

__version__ = "1.0.0"

__all__ = [
    "NoncentralChiSquare",
    "NoncentralChiSquareFamily",
    "erf",
    "erfc",
    "erfcx",
    "gammainc",
    "gammaincc",
    "marcumq",
    "marcumqc",
    "ncx2",
    "ncx2_cdf",
    "ncx2_df_from_p",
    "ncx2_df_from_q",
    "ncx2_isf",
    "ncx2_logcdf",
    "ncx2_logpdf",
    "ncx2_logsf",
    "ncx2_nc_from_p",
    "ncx2_nc_from_q",
    "ncx2_pdf",
    "ncx2_ppf",
    "ncx2_sf",
    "ufuncs",
]
