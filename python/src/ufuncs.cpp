// The extension module dravic._ufuncs: NumPy ufuncs over the library.
//
// Each ufunc has one loop, on doubles (NumPy casts integers and float32 to
// it), which calls the library once per element: the C++ interface
// (dravic/ncx2.hpp) for the distribution and the Marcum Q function, the C
// routines gratio_, erf_ and erfc1_ (dravic.h) for the central functions.
// So every element is the very result of the single call.
//
// NumPy releases the interpreter lock around these loops (none of them
// touches a Python object) for calls of more than a few hundred elements, so
// other Python threads run meanwhile.
//
// A result that is NaN although no argument was NaN (an argument outside the
// domain, an inverse without a solution in its range, a point where the
// distribution is undefined) raises the invalid flag of the floating-point
// state, which NumPy reports through np.errstate (a RuntimeWarning by
// default); NaN arguments give NaN quietly. The flags that the library's
// arithmetic raises on the way (an underflowing term, the logarithm of a zero
// tail) are not the caller's concern: each loop restores the flags it found
// and adds only the invalid flag of its own results.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cfenv>
#include <cmath>

#include "docstrings.h"
#include "dravic.h"
#include "dravic/ncx2.hpp"

namespace {

// A result and whether it is the answer (false: NaN with the invalid flag).
struct Result {
  double value;
  bool valid;
};

Result from_tails(const dravic::Tails& t, bool upper) {
  return {upper ? t.q : t.p, t.outcome == dravic::Outcome::solved};
}

Result from_log_tails(const dravic::LogTails& t, bool upper) {
  return {upper ? t.log_q : t.log_p, t.outcome == dravic::Outcome::solved};
}

Result from_value(const dravic::Value& v) {
  return {v.value, v.outcome == dravic::Outcome::solved};
}

Result from_inverse(const dravic::Inverse& v) {
  return {v.value, v.outcome == dravic::Outcome::solved};
}

Result cdf(double x, double df, double nc) { return from_tails(dravic::tails({df, nc}, x), false); }
Result sf(double x, double df, double nc) { return from_tails(dravic::tails({df, nc}, x), true); }
Result logcdf(double x, double df, double nc) {
  return from_log_tails(dravic::log_tails({df, nc}, x), false);
}
Result logsf(double x, double df, double nc) {
  return from_log_tails(dravic::log_tails({df, nc}, x), true);
}
Result pdf(double x, double df, double nc) { return from_value(dravic::density({df, nc}, x)); }
Result logpdf(double x, double df, double nc) {
  return from_value(dravic::log_density({df, nc}, x));
}
Result ppf(double p, double df, double nc) {
  return from_inverse(dravic::quantile({df, nc}, p, dravic::Tail::lower));
}
Result isf(double q, double df, double nc) {
  return from_inverse(dravic::quantile({df, nc}, q, dravic::Tail::upper));
}
Result df_from_p(double p, double x, double nc) {
  return from_inverse(dravic::find_df(p, x, nc, dravic::Tail::lower));
}
Result df_from_q(double q, double x, double nc) {
  return from_inverse(dravic::find_df(q, x, nc, dravic::Tail::upper));
}
Result nc_from_p(double p, double x, double df) {
  return from_inverse(dravic::find_nonc(p, x, df, dravic::Tail::lower));
}
Result nc_from_q(double q, double x, double df) {
  return from_inverse(dravic::find_nonc(q, x, df, dravic::Tail::upper));
}
Result marcumq(double m, double a, double b) { return from_tails(dravic::marcum_q(m, a, b), true); }
Result marcumqc(double m, double a, double b) {
  return from_tails(dravic::marcum_q(m, a, b), false);
}

// gratio_ at its full accuracy (level 0); an invalid argument stores 2 in p.
Result gamma_ratio(double a, double x, bool upper) {
  const int accuracy = 0;
  double p = 0.0;
  double q = 0.0;
  gratio_(&a, &x, &p, &q, &accuracy);
  if (p == 2.0) return {std::nan(""), false};  // the routine's error value, stored exactly
  return {upper ? q : p, true};
}
Result gammainc(double a, double x) { return gamma_ratio(a, x, false); }
Result gammaincc(double a, double x) { return gamma_ratio(a, x, true); }

Result erf(double x) { return {erf_(&x), true}; }
Result erfc_unscaled(double x) {
  const int scaled = 0;
  return {erfc1_(&scaled, &x), true};
}
Result erfcx(double x) {
  const int scaled = 1;
  return {erfc1_(&scaled, &x), true};
}

// The flags found at a loop's start are given back at its end, with the
// invalid flag added when one of its results is invalid.
class FlagScope {
 public:
  FlagScope() : saved_(std::fetestexcept(FE_ALL_EXCEPT)) {}
  ~FlagScope() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(saved_ | (invalid_ ? FE_INVALID : 0));
  }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

  // NaN out of arguments that hold no NaN is invalid, whatever the outcome.
  double take(Result r, bool nan_argument) {
    if (nan_argument) return std::nan("");
    if (!r.valid || std::isnan(r.value)) {
      invalid_ = true;
      return std::nan("");
    }
    return r.value;
  }

 private:
  int saved_;
  bool invalid_ = false;
};

template <Result (*F)(double, double, double)>
void loop3(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* b = args[1];
  char* c = args[2];
  char* out = args[3];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const double*>(a);
    const double v = *reinterpret_cast<const double*>(b);
    const double w = *reinterpret_cast<const double*>(c);
    const bool nan_argument = std::isnan(u) || std::isnan(v) || std::isnan(w);
    *reinterpret_cast<double*>(out) =
        flags.take(nan_argument ? Result{0.0, true} : F(u, v, w), nan_argument);
    a += steps[0];
    b += steps[1];
    c += steps[2];
    out += steps[3];
  }
}

template <Result (*F)(double, double)>
void loop2(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* b = args[1];
  char* out = args[2];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const double*>(a);
    const double v = *reinterpret_cast<const double*>(b);
    const bool nan_argument = std::isnan(u) || std::isnan(v);
    *reinterpret_cast<double*>(out) =
        flags.take(nan_argument ? Result{0.0, true} : F(u, v), nan_argument);
    a += steps[0];
    b += steps[1];
    out += steps[2];
  }
}

template <Result (*F)(double)>
void loop1(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* out = args[1];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const double*>(a);
    const bool nan_argument = std::isnan(u);
    *reinterpret_cast<double*>(out) =
        flags.take(nan_argument ? Result{0.0, true} : F(u), nan_argument);
    a += steps[0];
    out += steps[1];
  }
}

// Whether the calling thread holds the interpreter lock, per element: the
// tests' evidence that NumPy runs these loops without it.
void gil_held_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  const npy_intp n = dimensions[0];
  char* out = args[1];
  const double held = PyGILState_Check() ? 1.0 : 0.0;
  for (npy_intp i = 0; i < n; ++i) {
    *reinterpret_cast<double*>(out) = held;
    out += steps[1];
  }
}

struct UfuncEntry {
  const char* name;
  int inputs;
  PyUFuncGenericFunction loop;
  const char* doc;
};

// One double signature per ufunc: NumPy keeps pointers to these arrays.
char kTypes[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE};
void* kNoData[] = {nullptr};

const UfuncEntry kUfuncs[] = {
    {"ncx2_cdf", 3, loop3<cdf>, dravic_doc::kCdf},
    {"ncx2_sf", 3, loop3<sf>, dravic_doc::kSf},
    {"ncx2_logcdf", 3, loop3<logcdf>, dravic_doc::kLogcdf},
    {"ncx2_logsf", 3, loop3<logsf>, dravic_doc::kLogsf},
    {"ncx2_pdf", 3, loop3<pdf>, dravic_doc::kPdf},
    {"ncx2_logpdf", 3, loop3<logpdf>, dravic_doc::kLogpdf},
    {"ncx2_ppf", 3, loop3<ppf>, dravic_doc::kPpf},
    {"ncx2_isf", 3, loop3<isf>, dravic_doc::kIsf},
    {"ncx2_df_from_p", 3, loop3<df_from_p>, dravic_doc::kDfFromP},
    {"ncx2_df_from_q", 3, loop3<df_from_q>, dravic_doc::kDfFromQ},
    {"ncx2_nc_from_p", 3, loop3<nc_from_p>, dravic_doc::kNcFromP},
    {"ncx2_nc_from_q", 3, loop3<nc_from_q>, dravic_doc::kNcFromQ},
    {"marcumq", 3, loop3<marcumq>, dravic_doc::kMarcumq},
    {"marcumqc", 3, loop3<marcumqc>, dravic_doc::kMarcumqc},
    {"gammainc", 2, loop2<gammainc>, dravic_doc::kGammainc},
    {"gammaincc", 2, loop2<gammaincc>, dravic_doc::kGammaincc},
    {"erf", 1, loop1<erf>, dravic_doc::kErf},
    {"erfc", 1, loop1<erfc_unscaled>, dravic_doc::kErfc},
    {"erfcx", 1, loop1<erfcx>, dravic_doc::kErfcx},
    {"_gil_held", 1, gil_held_loop, "1.0 where the loop runs with the interpreter lock held."},
};

// NumPy keeps the loop pointers: one array of one entry per ufunc.
PyUFuncGenericFunction loops[sizeof(kUfuncs) / sizeof(kUfuncs[0])];

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_ufuncs",
    "NumPy ufuncs over the dravic library: the noncentral chi-square "
    "distribution, the Marcum Q function, the incomplete gamma ratios and the "
    "error functions.",
    -1,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__ufuncs(void) {
  PyObject* module = PyModule_Create(&module_def);
  if (module == nullptr) return nullptr;
  import_array();
  import_umath();
  std::size_t i = 0;
  for (const UfuncEntry& entry : kUfuncs) {
    loops[i] = entry.loop;
    PyObject* ufunc = PyUFunc_FromFuncAndData(&loops[i], kNoData, kTypes, 1, entry.inputs, 1,
                                              PyUFunc_None, entry.name, entry.doc, 0);
    ++i;
    if (ufunc == nullptr || PyModule_AddObject(module, entry.name, ufunc) < 0) {
      Py_XDECREF(ufunc);
      Py_DECREF(module);
      return nullptr;
    }
  }
  return module;
}
