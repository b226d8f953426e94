// The extension module dravic._ufuncs: NumPy ufuncs over the library.
//
// Each ufunc has two loops, which call the library once per element: the
// C++ interface (dravic/ncx2.hpp) for the distribution and the Marcum Q
// function, the C routines gratio_, erf_ and erfc1_ (dravic.h) for the
// central functions. The float64 loop stores each result as the library
// returns it, so every element is the very result of the single call; the
// float32 loop (listed first, so that float32 inputs, and the integers that
// NumPy casts to float32 safely, stay float32 as in NumPy's own functions)
// widens its inputs to double exactly, computes in double and rounds the
// result to float32 once. Other integers go to the float64 loop.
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
#include <cstddef>
#include <limits>
#include <type_traits>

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

// 0 inside the domain of the distribution's values (df >= 0, 0 <= nc < 2^32),
// NaN with the invalid flag outside: the Python layer adds it to the closed
// forms of the moments, which would otherwise give numbers there.
Result moment_domain(double df, double nc) {
  const bool inside = df >= 0.0 && nc >= 0.0 && nc < 0x1p32;
  return {inside ? 0.0 : std::nan(""), inside};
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

// A result stored in the loop's type: a double as it is; a float rounded to
// nearest once, and beyond the largest float (from its rounding midpoint,
// FLT_MAX + 2^103, on) the infinity of its sign, so that no conversion
// leaves the float range.
template <typename T>
T narrow(double v) {
  if constexpr (std::is_same_v<T, double>) {
    return v;
  } else {
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kMidpoint = kLargest + 0x1p103;
    if (std::isnan(v) || std::fabs(v) <= kLargest) return static_cast<float>(v);
    if (std::fabs(v) < kMidpoint) return static_cast<float>(std::copysign(kLargest, v));
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(v));
  }
}

template <Result (*F)(double, double, double), typename T>
void loop3(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* b = args[1];
  char* c = args[2];
  char* out = args[3];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const T*>(a);
    const double v = *reinterpret_cast<const T*>(b);
    const double w = *reinterpret_cast<const T*>(c);
    const bool nan_argument = std::isnan(u) || std::isnan(v) || std::isnan(w);
    *reinterpret_cast<T*>(out) =
        narrow<T>(flags.take(nan_argument ? Result{0.0, true} : F(u, v, w), nan_argument));
    a += steps[0];
    b += steps[1];
    c += steps[2];
    out += steps[3];
  }
}

template <Result (*F)(double, double), typename T>
void loop2(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* b = args[1];
  char* out = args[2];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const T*>(a);
    const double v = *reinterpret_cast<const T*>(b);
    const bool nan_argument = std::isnan(u) || std::isnan(v);
    *reinterpret_cast<T*>(out) =
        narrow<T>(flags.take(nan_argument ? Result{0.0, true} : F(u, v), nan_argument));
    a += steps[0];
    b += steps[1];
    out += steps[2];
  }
}

template <Result (*F)(double), typename T>
void loop1(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
  FlagScope flags;
  const npy_intp n = dimensions[0];
  char* a = args[0];
  char* out = args[1];
  for (npy_intp i = 0; i < n; ++i) {
    const double u = *reinterpret_cast<const T*>(a);
    const bool nan_argument = std::isnan(u);
    *reinterpret_cast<T*>(out) =
        narrow<T>(flags.take(nan_argument ? Result{0.0, true} : F(u), nan_argument));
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
  PyUFuncGenericFunction float_loop;  // nullptr: the double loop only
  PyUFuncGenericFunction double_loop;
  const char* doc;
};

template <Result (*F)(double, double, double)>
constexpr UfuncEntry entry3(const char* name, const char* doc) {
  return {name, 3, loop3<F, float>, loop3<F, double>, doc};
}
template <Result (*F)(double, double)>
constexpr UfuncEntry entry2(const char* name, const char* doc) {
  return {name, 2, loop2<F, float>, loop2<F, double>, doc};
}
template <Result (*F)(double)>
constexpr UfuncEntry entry1(const char* name, const char* doc) {
  return {name, 1, loop1<F, float>, loop1<F, double>, doc};
}

const UfuncEntry kUfuncs[] = {
    entry3<cdf>("ncx2_cdf", dravic_doc::kCdf),
    entry3<sf>("ncx2_sf", dravic_doc::kSf),
    entry3<logcdf>("ncx2_logcdf", dravic_doc::kLogcdf),
    entry3<logsf>("ncx2_logsf", dravic_doc::kLogsf),
    entry3<pdf>("ncx2_pdf", dravic_doc::kPdf),
    entry3<logpdf>("ncx2_logpdf", dravic_doc::kLogpdf),
    entry3<ppf>("ncx2_ppf", dravic_doc::kPpf),
    entry3<isf>("ncx2_isf", dravic_doc::kIsf),
    entry3<df_from_p>("ncx2_df_from_p", dravic_doc::kDfFromP),
    entry3<df_from_q>("ncx2_df_from_q", dravic_doc::kDfFromQ),
    entry3<nc_from_p>("ncx2_nc_from_p", dravic_doc::kNcFromP),
    entry3<nc_from_q>("ncx2_nc_from_q", dravic_doc::kNcFromQ),
    entry3<marcumq>("marcumq", dravic_doc::kMarcumq),
    entry3<marcumqc>("marcumqc", dravic_doc::kMarcumqc),
    entry2<gammainc>("gammainc", dravic_doc::kGammainc),
    entry2<gammaincc>("gammaincc", dravic_doc::kGammaincc),
    entry1<erf>("erf", dravic_doc::kErf),
    entry1<erfc_unscaled>("erfc", dravic_doc::kErfc),
    entry1<erfcx>("erfcx", dravic_doc::kErfcx),
    entry2<moment_domain>("_moment_domain",
                          "0.0 for (df, nc) inside the distribution's domain, NaN with the "
                          "invalid flag outside."),
    {"_gil_held", 1, nullptr, gil_held_loop,
     "1.0 where the loop runs with the interpreter lock held."},
};
constexpr std::size_t kUfuncCount = sizeof(kUfuncs) / sizeof(kUfuncs[0]);

// NumPy keeps pointers to the loops, their data and their signatures: one
// static array of each per ufunc. The float32 signature comes first, so
// that NumPy's search for a loop picks it for float32 inputs.
PyUFuncGenericFunction loops[kUfuncCount][2];
void* no_data[2] = {nullptr, nullptr};
char float_then_double[3][8] = {
    {NPY_FLOAT, NPY_FLOAT, NPY_DOUBLE, NPY_DOUBLE},
    {NPY_FLOAT, NPY_FLOAT, NPY_FLOAT, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE},
    {NPY_FLOAT, NPY_FLOAT, NPY_FLOAT, NPY_FLOAT, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE},
};
char double_only[3][4] = {
    {NPY_DOUBLE, NPY_DOUBLE},
    {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE},
    {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE},
};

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
  for (std::size_t i = 0; i < kUfuncCount; ++i) {
    const UfuncEntry& entry = kUfuncs[i];
    const int both = entry.float_loop != nullptr ? 1 : 0;
    loops[i][0] = both ? entry.float_loop : entry.double_loop;
    loops[i][1] = entry.double_loop;
    char* types = both ? float_then_double[entry.inputs - 1] : double_only[entry.inputs - 1];
    PyObject* ufunc = PyUFunc_FromFuncAndData(loops[i], no_data, types, 1 + both, entry.inputs, 1,
                                              PyUFunc_None, entry.name, entry.doc, 0);
    if (ufunc == nullptr || PyModule_AddObject(module, entry.name, ufunc) < 0) {
      Py_XDECREF(ufunc);
      Py_DECREF(module);
      return nullptr;
    }
  }
  return module;
}
