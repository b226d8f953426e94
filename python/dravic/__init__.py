"""dravic: the noncentral chi-square distribution for NumPy.

The functions are NumPy ufuncs compiled from the dravic library: they
broadcast, take ``out=``, ``where=`` and any dtype that casts to float64, and
work on Dask arrays through NumPy's ufunc protocol. Each element is the result
of one call of the library; NumPy releases the interpreter lock around the
loops of calls larger than a few hundred elements.

Tails are accurate to 1e-13 relative down to 1e-300 for every noncentrality
below 2**32 (df up to 1e6), their logarithms far below that, and the inverses
(``ncx2_ppf``, ``ncx2_isf`` and the df and nc solvers) to full precision. Arguments outside a
function's domain give NaN and raise NumPy's invalid flag (see ``np.errstate``);
no loop raises an exception.

>>> import dravic
>>> print(f"{dravic.ncx2_sf(983.058, 4, 100):.6e}")
9.998767e-101
>>> d = dravic.ncx2(3, 10)
>>> print(f"{d.isf(1e-200):.10f}")
1118.6218569388
"""
from ._ufuncs import (
    erf,
    erfc,
    erfcx,
    gammainc,
    gammaincc,
    marcumq,
    marcumqc,
    ncx2_cdf,
    ncx2_df_from_p,
    ncx2_df_from_q,
    ncx2_isf,
    ncx2_logcdf,
    ncx2_logpdf,
    ncx2_logsf,
    ncx2_nc_from_p,
    ncx2_nc_from_q,
    ncx2_pdf,
    ncx2_ppf,
    ncx2_sf,
)
from ._frozen import ncx2

__version__ = "1.0.0"

__all__ = [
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
]
