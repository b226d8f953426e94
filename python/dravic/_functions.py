"""The public functions: each a thin Python function over its ufunc, with
named parameters, a real signature, and the conversions NumPy does not make.

The common call goes straight to the ufunc (one Python call around it: a few
tenths of a microsecond, measured by python/bench/bench.py). Only when NumPy
refuses the arguments does the slower path run:

- pandas: Series among the arguments are aligned on the union of their
  indexes (as pandas' own arithmetic aligns them, missing rows NaN) and the
  result is a Series on that index, named when all Series share one name.
  (NumPy's protocol already serves one Series among scalars or arrays; pandas
  refuses a ufunc of three inputs with two or more Series.) A DataFrame that
  pandas' own protocol does not serve is refused with a message.
- types NumPy has no loop for: ``numpy.longdouble``, ``decimal.Decimal``,
  ``fractions.Fraction``, Python ints beyond 64 bits and object arrays of such
  numbers are converted to the nearest double (``float(v)``; an int beyond
  the double range becomes an infinity of its sign), and the float64 loop
  serves them. Complex numbers, strings and other objects are refused with a
  TypeError that says so.
"""
import decimal
import numbers
import sys

import numpy as np

from . import _ufuncs

_PANDAS_REFUSED = (
    "pandas refuses this combination of its objects in a ufunc of several inputs; pass "
    "Series (they are aligned) or scalars with the DataFrame, or call .to_numpy() first")


def _pandas_kind(a):
    """'series', 'frame' or None, without importing pandas."""
    pd = sys.modules.get("pandas")
    if pd is None:
        return None
    if isinstance(a, pd.Series):
        return "series"
    if isinstance(a, pd.DataFrame):
        return "frame"
    return None


def _element_to_float(v):
    """One element of an object array: a real number as the nearest double."""
    if isinstance(v, (numbers.Real, decimal.Decimal, np.floating, np.integer)) and \
            not isinstance(v, np.complexfloating):
        try:
            return float(v)
        except OverflowError:  # an int beyond the double range
            return float("inf") if v > 0 else float("-inf")
    raise TypeError(f"{type(v).__name__} is not a real number")


_elements_to_float = np.frompyfunc(_element_to_float, 1, 1)


def _as_double(name, a):
    """The argument as NumPy can take it, or the argument itself where it
    needs no conversion; a TypeError that names the remedy where it cannot
    be converted."""
    if hasattr(a, "__dask_graph__"):
        dtype = getattr(a, "dtype", None)
        if dtype is not None and dtype.kind == "f" and dtype.itemsize > 8:
            return a.astype(np.float64)
        return a
    if isinstance(a, int) and not isinstance(a, bool):
        return _element_to_float(a)
    try:
        arr = np.asarray(a)
    except Exception as error:  # an object NumPy cannot read
        raise TypeError(f"dravic.{name}: cannot read {type(a).__name__} as numbers") from error
    kind = arr.dtype.kind
    if kind == "c":
        raise TypeError(f"dravic.{name}: complex arguments are not supported (the function is "
                        "real); pass the real part (z.real) if that is what is meant")
    if kind == "f" and arr.dtype.itemsize > 8:
        return arr.astype(np.float64)  # longdouble: rounded to the nearest double
    if kind == "O":
        try:
            converted = _elements_to_float(arr)
        except TypeError as error:
            raise TypeError(f"dravic.{name}: an argument holds something other than real "
                            f"numbers ({error}); pass floats, ints, Decimal or Fraction") from error
        return np.asarray(converted, dtype=np.float64)[()]
    if kind in "USVMm":
        raise TypeError(f"dravic.{name}: arguments of dtype {arr.dtype} are not numbers; "
                        "convert them to floats first")
    return a


def _pandas_call(ufunc, args, out, kwargs):
    pd = sys.modules["pandas"]
    kinds = [_pandas_kind(a) for a in args]
    if "frame" in kinds:
        raise TypeError(f"dravic.{ufunc.__name__}: {_PANDAS_REFUSED}")
    if out is not None:
        raise TypeError(f"dravic.{ufunc.__name__}: out= is not taken with pandas Series; "
                        "assign the result instead")
    series = [a for a, k in zip(args, kinds) if k == "series"]
    index = series[0].index
    for s in series[1:]:
        if not index.equals(s.index):
            index = index.union(s.index)
    names = {s.name for s in series}
    values = [_as_double(ufunc.__name__, a.reindex(index).to_numpy()) if k == "series"
              else _as_double(ufunc.__name__, a) for a, k in zip(args, kinds)]
    result = ufunc(*values, **kwargs)
    return pd.Series(result, index=index, name=names.pop() if len(names) == 1 else None)


def _retry(ufunc, args, out, kwargs, error):
    """The slow path, after NumPy refused the arguments (see the module)."""
    if any(_pandas_kind(a) is not None for a in args):
        return _pandas_call(ufunc, args, out, kwargs)
    converted = [_as_double(ufunc.__name__, a) for a in args]
    if all(c is a for c, a in zip(converted, args)):
        raise error
    if out is None:
        return ufunc(*converted, **kwargs)
    return ufunc(*converted, out=out, **kwargs)


_TEMPLATE = '''
def {name}({params}, out=None, **kwargs):
    try:
        if out is None:
            return _ufunc({params}, **kwargs)
        return _ufunc({params}, out=out, **kwargs)
    except (TypeError, NotImplementedError) as error:
        return _retry(_ufunc, ({params},), out, kwargs, error)
'''

_KEYWORDS_NOTE = """
Parameters: {params} (by position or by name), broadcast together; ``out``,
``where``, ``dtype``, ``casting`` and the other keywords of a NumPy ufunc
are passed to ``{module}.{name}``, the ufunc itself (which Dask arrays and
``numpy`` functions may also be given directly). float32 arguments give
float32 results (computed in double, rounded once); Decimal, Fraction,
longdouble and Python ints of any size are converted to the nearest double
first; complex arguments raise TypeError. pandas Series give a Series
(aligned on their indexes).
"""


def _docstring(ufunc, params):
    # NumPy puts a generated signature line and a blank line before the
    # ufunc's own text; the function has a real signature instead.
    text = ufunc.__doc__.split("\n\n", 1)[1] if ufunc.__doc__.startswith(ufunc.__name__) \
        else ufunc.__doc__
    head, sep, example = text.partition("\nExample\n")
    note = _KEYWORDS_NOTE.format(params=", ".join(params), module="dravic.ufuncs",
                                 name=ufunc.__name__)
    return head.rstrip("\n") + "\n" + note + sep + example


def make_function(name, params):
    """The public function over the ufunc ``name`` with parameters named
    ``params``: a real Python function (compiled from a template, so its
    signature and its call cost are those of a hand-written one)."""
    ufunc = getattr(_ufuncs, name)
    namespace = {"_ufunc": ufunc, "_retry": _retry}
    exec(_TEMPLATE.format(name=name, params=", ".join(params)), namespace)  # noqa: S102
    f = namespace[name]
    f.__module__ = "dravic"
    f.__qualname__ = name
    f.__doc__ = _docstring(ufunc, params)
    f.ufunc = ufunc
    return f


# The public names and their parameters, in order.
SIGNATURES = {
    "ncx2_cdf": ("x", "df", "nc"),
    "ncx2_sf": ("x", "df", "nc"),
    "ncx2_logcdf": ("x", "df", "nc"),
    "ncx2_logsf": ("x", "df", "nc"),
    "ncx2_pdf": ("x", "df", "nc"),
    "ncx2_logpdf": ("x", "df", "nc"),
    "ncx2_ppf": ("p", "df", "nc"),
    "ncx2_isf": ("q", "df", "nc"),
    "ncx2_df_from_p": ("p", "x", "nc"),
    "ncx2_df_from_q": ("q", "x", "nc"),
    "ncx2_nc_from_p": ("p", "x", "df"),
    "ncx2_nc_from_q": ("q", "x", "df"),
    "marcumq": ("m", "a", "b"),
    "marcumqc": ("m", "a", "b"),
    "gammainc": ("a", "x"),
    "gammaincc": ("a", "x"),
    "erf": ("x",),
    "erfc": ("x",),
    "erfcx": ("x",),
}

FUNCTIONS = {name: make_function(name, params) for name, params in SIGNATURES.items()}
moment_domain = _ufuncs._moment_domain
