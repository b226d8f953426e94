"""Shared fixtures: the project's reference tables (tests/data/*.csv, read as
committed) and the C++ interface's own shared library, called through ctypes,
as the single calls that the ufuncs must reproduce bit for bit."""
import csv
import ctypes
import os
import pathlib

import numpy as np
import pytest

try:
    import dravic._ufuncs  # noqa: F401
except ImportError as error:
    raise pytest.UsageError(
        f"the dravic extension module is not importable ({error}): install the package "
        "(pip install --no-build-isolation ./python) and run pytest from outside python/, "
        "where the source directory would shadow it (python -m pytest python/tests)") from error

REPO = pathlib.Path(__file__).resolve().parents[2]
DATA = REPO / "tests" / "data"


def read_reference(name):
    """The columns of tests/data/<name> as float64 arrays, by header name
    (comment lines skipped; values below the doubles read as 0)."""
    with open(DATA / name, newline="", encoding="utf-8") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    header, body = rows[0], rows[1:]
    columns = np.array(body, dtype=float).T
    return {h: columns[i] for i, h in enumerate(header)}


@pytest.fixture(scope="session")
def reference():
    return read_reference


class _Refusal(ctypes.Structure):
    _fields_ = [("status", ctypes.c_int), ("bound", ctypes.c_double)]


class _Tails(ctypes.Structure):
    _fields_ = [("p", ctypes.c_double), ("q", ctypes.c_double), ("outcome", ctypes.c_int),
                ("refusal", _Refusal)]


class _Value(ctypes.Structure):
    _fields_ = [("value", ctypes.c_double), ("outcome", ctypes.c_int), ("refusal", _Refusal)]


class _Inverse(ctypes.Structure):
    _fields_ = [("value", ctypes.c_double), ("error_bound", ctypes.c_double),
                ("outcome", ctypes.c_int), ("refusal", _Refusal),
                ("evaluations", ctypes.c_int)]


class _Dist(ctypes.Structure):
    _fields_ = [("df", ctypes.c_double), ("nonc", ctypes.c_double)]


class CxxInterface:
    """The functions of dravic/ncx2.hpp from libdravic_cxx, one call each."""

    def __init__(self, path):
        lib = ctypes.CDLL(str(path))
        d, dist = ctypes.c_double, ctypes.POINTER(_Dist)

        def bind(symbol, restype, argtypes):
            f = getattr(lib, symbol)
            f.restype, f.argtypes = restype, argtypes
            return f

        self._tails = bind("_ZN6dravic5tailsERKNS_6abi_v119NoncentralChiSquareEd", _Tails, [dist, d])
        self._log_tails = bind("_ZN6dravic9log_tailsERKNS_6abi_v119NoncentralChiSquareEd", _Tails,
                               [dist, d])
        self._density = bind("_ZN6dravic7densityERKNS_6abi_v119NoncentralChiSquareEd", _Value, [dist, d])
        self._log_density = bind("_ZN6dravic11log_densityERKNS_6abi_v119NoncentralChiSquareEd", _Value,
                                 [dist, d])
        self._quantile = bind("_ZN6dravic8quantileERKNS_6abi_v119NoncentralChiSquareEdNS0_4TailE",
                              _Inverse, [dist, d, ctypes.c_int])
        self._find_df = bind("_ZN6dravic7find_dfEdddNS_6abi_v14TailE", _Inverse,
                             [d, d, d, ctypes.c_int])
        self._find_nonc = bind("_ZN6dravic9find_noncEdddNS_6abi_v14TailE", _Inverse,
                               [d, d, d, ctypes.c_int])
        self._marcum_q = bind("_ZN6dravic8marcum_qEddd", _Tails, [d, d, d])
        # The C routines, from the C library beside it.
        clib = ctypes.CDLL(str(pathlib.Path(path).with_name("libdravic.so")))
        pd, pi = ctypes.POINTER(d), ctypes.POINTER(ctypes.c_int)
        self._gratio = clib.gratio_
        self._gratio.restype, self._gratio.argtypes = None, [pd, pd, pd, pd, pi]
        self._erf = clib.erf_
        self._erf.restype, self._erf.argtypes = d, [pd]
        self._erfc1 = clib.erfc1_
        self._erfc1.restype, self._erfc1.argtypes = d, [pi, pd]

    @staticmethod
    def _d(df, nc):
        return ctypes.byref(_Dist(df, nc))

    def tails(self, x, df, nc):
        r = self._tails(self._d(df, nc), x)
        return r.p, r.q

    def log_tails(self, x, df, nc):
        r = self._log_tails(self._d(df, nc), x)
        return r.p, r.q

    def density(self, x, df, nc):
        return self._density(self._d(df, nc), x).value

    def log_density(self, x, df, nc):
        return self._log_density(self._d(df, nc), x).value

    def quantile(self, prob, df, nc, upper):
        return self._quantile(self._d(df, nc), prob, int(upper)).value

    def find_df(self, prob, x, nc, upper):
        return self._find_df(prob, x, nc, int(upper)).value

    def find_nonc(self, prob, x, df, upper):
        return self._find_nonc(prob, x, df, int(upper)).value

    def marcum_q(self, m, a, b):
        r = self._marcum_q(m, a, b)
        return r.p, r.q

    def gratio(self, a, x):
        p, q = ctypes.c_double(), ctypes.c_double()
        self._gratio(ctypes.byref(ctypes.c_double(a)), ctypes.byref(ctypes.c_double(x)),
                     ctypes.byref(p), ctypes.byref(q), ctypes.byref(ctypes.c_int(0)))
        return p.value, q.value

    def erf(self, x):
        return self._erf(ctypes.byref(ctypes.c_double(x)))

    def erfc1(self, scaled, x):
        return self._erfc1(ctypes.byref(ctypes.c_int(scaled)), ctypes.byref(ctypes.c_double(x)))


@pytest.fixture(scope="session")
def cxx():
    """The C++ interface's library: DRAVIC_CXX_LIBRARY names it (a missing
    file is then an error), else the one the README's commands build in this
    checkout (cmake --preset release && cmake --build --preset release:
    build/release/libdravic_cxx.so). Without it the comparison is skipped
    with that message, or fails with it where DRAVIC_REQUIRE_CXX_LIBRARY=1
    (the check tier sets it, so that CI never skips it silently)."""
    named = os.environ.get("DRAVIC_CXX_LIBRARY")
    path = pathlib.Path(named) if named else REPO / "build" / "release" / "libdravic_cxx.so"
    if not path.is_file():
        if named:
            pytest.fail(f"DRAVIC_CXX_LIBRARY={named} does not exist")
        message = (f"no {path}: build it with `cmake --preset release && cmake --build --preset "
                   "release` in the repository, or name the library in DRAVIC_CXX_LIBRARY")
        if os.environ.get("DRAVIC_REQUIRE_CXX_LIBRARY") == "1":
            pytest.fail(message)
        pytest.skip(message)
    return CxxInterface(path)
