from typing import Any, Literal, Protocol, overload

import numpy as np
from numpy.typing import ArrayLike, DTypeLike, NDArray

# Each name is a numpy.ufunc at run time (numpy's stubs keep that class
# final, so these protocols describe its calls and attributes): a float
# (numpy.float64) for scalar arguments, an array otherwise (float32 for
# float32 arguments, float64 for the rest).

class _UFunc(Protocol):
    @property
    def __name__(self) -> str: ...
    @property
    def nout(self) -> Literal[1]: ...
    @property
    def nargs(self) -> int: ...
    @property
    def ntypes(self) -> int: ...
    @property
    def types(self) -> list[str]: ...
    @property
    def identity(self) -> None: ...
    @property
    def signature(self) -> None: ...

class _UFunc1(_UFunc, Protocol):
    @property
    def nin(self) -> Literal[1]: ...
    @overload
    def __call__(self, x: float, /, out: None = ..., *, where: ArrayLike = ...,
                 dtype: DTypeLike = ..., casting: str = ...) -> np.float64: ...
    @overload
    def __call__(self, x: ArrayLike, /, out: NDArray[Any] | None = ..., *,
                 where: ArrayLike = ..., dtype: DTypeLike = ..., casting: str = ...) -> Any: ...

class _UFunc2(_UFunc, Protocol):
    @property
    def nin(self) -> Literal[2]: ...
    @overload
    def __call__(self, a: float, x: float, /, out: None = ..., *, where: ArrayLike = ...,
                 dtype: DTypeLike = ..., casting: str = ...) -> np.float64: ...
    @overload
    def __call__(self, a: ArrayLike, x: ArrayLike, /, out: NDArray[Any] | None = ..., *,
                 where: ArrayLike = ..., dtype: DTypeLike = ..., casting: str = ...) -> Any: ...

class _UFunc3(_UFunc, Protocol):
    @property
    def nin(self) -> Literal[3]: ...
    @overload
    def __call__(self, x1: float, x2: float, x3: float, /, out: None = ..., *,
                 where: ArrayLike = ..., dtype: DTypeLike = ...,
                 casting: str = ...) -> np.float64: ...
    @overload
    def __call__(self, x1: ArrayLike, x2: ArrayLike, x3: ArrayLike, /,
                 out: NDArray[Any] | None = ..., *, where: ArrayLike = ...,
                 dtype: DTypeLike = ..., casting: str = ...) -> Any: ...

# (x, df, nc)
ncx2_cdf: _UFunc3
ncx2_sf: _UFunc3
ncx2_logcdf: _UFunc3
ncx2_logsf: _UFunc3
ncx2_pdf: _UFunc3
ncx2_logpdf: _UFunc3
# (p or q, df, nc)
ncx2_ppf: _UFunc3
ncx2_isf: _UFunc3
# (p or q, x, nc)
ncx2_df_from_p: _UFunc3
ncx2_df_from_q: _UFunc3
# (p or q, x, df)
ncx2_nc_from_p: _UFunc3
ncx2_nc_from_q: _UFunc3
# (m, a, b)
marcumq: _UFunc3
marcumqc: _UFunc3
# (a, x)
gammainc: _UFunc2
gammaincc: _UFunc2
# (x)
erf: _UFunc1
erfc: _UFunc1
erfcx: _UFunc1
_moment_domain: _UFunc2
_gil_held: _UFunc1
