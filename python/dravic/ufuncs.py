"""The NumPy ufuncs themselves, for ``out=``, ``where=``, ``reduce``-free
ufunc use, ``numpy`` functions that take a ufunc, and Dask: the same
computations as the functions of ``dravic`` of the same names, which call
them (those add named parameters and the conversions NumPy does not make).
Their arguments are positional, in the order the functions name them."""
from ._ufuncs import (  # noqa: F401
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

__all__ = ["erf", "erfc", "erfcx", "gammainc", "gammaincc", "marcumq", "marcumqc", "ncx2_cdf",
           "ncx2_df_from_p", "ncx2_df_from_q", "ncx2_isf", "ncx2_logcdf", "ncx2_logpdf",
           "ncx2_logsf", "ncx2_nc_from_p", "ncx2_nc_from_q", "ncx2_pdf", "ncx2_ppf", "ncx2_sf"]
