from ._ufuncs import (
    erf as erf,
    erfc as erfc,
    erfcx as erfcx,
    gammainc as gammainc,
    gammaincc as gammaincc,
    marcumq as marcumq,
    marcumqc as marcumqc,
    ncx2_cdf as ncx2_cdf,
    ncx2_df_from_p as ncx2_df_from_p,
    ncx2_df_from_q as ncx2_df_from_q,
    ncx2_isf as ncx2_isf,
    ncx2_logcdf as ncx2_logcdf,
    ncx2_logpdf as ncx2_logpdf,
    ncx2_logsf as ncx2_logsf,
    ncx2_nc_from_p as ncx2_nc_from_p,
    ncx2_nc_from_q as ncx2_nc_from_q,
    ncx2_pdf as ncx2_pdf,
    ncx2_ppf as ncx2_ppf,
    ncx2_sf as ncx2_sf,
)

__all__: list[str]
