// Hostile inputs: every routine returns on NaNs with payloads, infinities,
// signed zeros, subnormals, the largest doubles and huge magnitudes, and on
// extreme integer arguments; where the contract fixes the result, it is
// checked.
//
// To cover another family, add its routines to kDoubleRoutines (or
// kIntRoutines) with the contract they promise; every row meets every
// hostile value.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dravic.h"

namespace {

double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

const double kHostileDoubles[] = {
    from_bits(0x7ff8000000000000ULL),  // quiet NaN
    from_bits(0x7ff8000000000123ULL),  // quiet NaN with payload
    from_bits(0xfff8000000000001ULL),  // negative quiet NaN with payload
    from_bits(0x7ff0000000000001ULL),  // signalling NaN
    HUGE_VAL,
    -HUGE_VAL,
    0.0,
    -0.0,
    DBL_TRUE_MIN,
    -DBL_TRUE_MIN,
    1e-310,
    -1e-310,
    DBL_MIN,
    -DBL_MIN,
    DBL_MAX,
    -DBL_MAX,
    1e300,
    -1e300,
    1e10,
    -1e10,
    2147483648.0,
    -2147483649.0,
};

// The contract checked for one routine at one input: empty where only
// "returns" is promised. Returns a message on breach, "" otherwise.
using Contract = std::string (*)(double in, double out);

std::string nan_gives_nan(double in, double out) {
  if (std::isnan(in) && !std::isnan(out)) return "NaN in did not give NaN out";
  return "";
}

std::string erf_contract(double in, double out) {
  if (!std::isnan(in) && !(out >= -1.0 && out <= 1.0)) return "outside [-1, 1]";
  return nan_gives_nan(in, out);
}

std::string erfc_contract(double in, double out) {
  if (!std::isnan(in) && !(out >= 0.0 && out <= 2.0)) return "outside [0, 2]";
  return nan_gives_nan(in, out);
}

std::string erfc_scaled_contract(double in, double out) {
  if (!std::isnan(in) && !(out >= 0.0)) return "negative or NaN";
  return nan_gives_nan(in, out);
}

std::string gamma_contract(double in, double out) {
  if (std::isinf(in) && out != 0.0) return "infinity did not give 0";
  if (std::fabs(in) >= 1000.0 && out != 0.0) return "|a| >= 1000 did not give 0";
  if (in == 0.0 && out != 0.0) return "zero did not give 0";
  return nan_gives_nan(in, out);
}

std::string alngam_contract(double in, double out) {
  if (in == 0.0 && out != HUGE_VAL) return "zero did not give +inf";
  if (in < 0.0 && !std::isnan(out)) return "negative did not give NaN";
  if (in == HUGE_VAL && out != HUGE_VAL) return "+inf did not give +inf";
  return nan_gives_nan(in, out);
}

std::string rexp_contract(double in, double out) {
  if (in == HUGE_VAL && out != HUGE_VAL) return "+inf did not give +inf";
  if (in == -HUGE_VAL && out != -1.0) return "-inf did not give -1";
  return nan_gives_nan(in, out);
}

std::string rlog_contract(double in, double out) {
  if (in == 0.0 && out != HUGE_VAL) return "zero did not give +inf";
  if (in < 0.0 && !std::isnan(out)) return "negative did not give NaN";
  if (in > 0.0 && !(out >= 0.0)) return "negative or NaN for positive x";
  return nan_gives_nan(in, out);
}

struct DoubleRoutine {
  const char* name;
  double (*call)(double);
  Contract contract;
};

// clang-format off
const DoubleRoutine kDoubleRoutines[] = {
    {"erf_",          [](double x) { return erf_(&x); },                       erf_contract},
    {"erfc1_(0, x)",  [](double x) { const int s = 0; return erfc1_(&s, &x); }, erfc_contract},
    {"erfc1_(1, x)",  [](double x) { const int s = 1; return erfc1_(&s, &x); }, erfc_scaled_contract},
    {"erfc1_(INT_MIN, x)", [](double x) { const int s = INT_MIN; return erfc1_(&s, &x); }, erfc_scaled_contract},
    {"gamma_",        [](double x) { return gamma_(&x); },                     gamma_contract},
    {"gam1_",         [](double x) { return gam1_(&x); },                      nan_gives_nan},
    {"alngam_",       [](double x) { return alngam_(&x); },                    alngam_contract},
    {"revlpl_(n=3)",  [](double x) { const double c[3] = {1.0, 2.0, 3.0}; const int n = 3;
                                     return revlpl_(c, &n, &x); },              nan_gives_nan},
    {"rexp_",         [](double x) { return rexp_(&x); },                      rexp_contract},
    {"rlog_",         [](double x) { return rlog_(&x); },                      rlog_contract},
};
// clang-format on

TEST(HostileInputs, DoubleArgumentsReturnAndKeepTheirContract) {
  for (const DoubleRoutine& r : kDoubleRoutines) {
    for (double in : kHostileDoubles) {
      SCOPED_TRACE(testing::Message() << r.name << " at " << in);
      const double out = r.call(in);
      EXPECT_EQ(r.contract(in, out), "");
    }
  }
}

const int kHostileInts[] = {INT_MIN, INT_MIN + 1, -1000, -1, 0, 1, 2, 3, 10, 11, INT_MAX};

struct IntRoutine {
  const char* name;
  bool (*check)(int in);  // true when the call returned within its contract
};

// clang-format off
const IntRoutine kIntRoutines[] = {
    {"ipmpar_", [](int i) { const int v = ipmpar_(&i); return (i >= 1 && i <= 10) || v == 0; }},
    {"spmpar_", [](int i) { const double v = spmpar_(&i); return std::isfinite(v) && v > 0.0; }},
    {"exparg_", [](int i) { const double v = exparg_(&i); return std::isfinite(v) && (i == 0) == (v > 0.0); }},
    {"revlpl_", [](int n) {
       // Only n <= 1 may be exercised with a one-element array; n < 1 reads
       // nothing and returns 0.
       const double c[1] = {5.0};
       const double x = 2.0;
       if (n > 1) return true;
       const double v = revlpl_(c, &n, &x);
       return n == 1 ? v == 5.0 : v == 0.0; }},
    {"erfc1_", [](int s) {
       const double x = -3.0;
       const double v = erfc1_(&s, &x);
       return s == 0 ? (v > 1.0 && v < 2.0) : (v > 2.0 && std::isfinite(v)); }},
};
// clang-format on

TEST(HostileInputs, IntegerArgumentsReturnAndKeepTheirContract) {
  for (const IntRoutine& r : kIntRoutines) {
    for (int in : kHostileInts) {
      SCOPED_TRACE(testing::Message() << r.name << " at " << in);
      EXPECT_TRUE(r.check(in));
    }
  }
}

// The pair contract of the incomplete gamma ratio and the cumulatives: the
// error value (p exactly 2, q as the caller left it), NaN in both, or two
// probabilities in [0, 1].
std::string pair_contract(double p, double q, double q_before) {
  // Exact comparisons: the error value is exactly 2, and an untouched q keeps
  // its bits.
  if (p == 2.0) return q == q_before ? "" : "error value with q written";
  if (std::isnan(p) || std::isnan(q)) {
    return std::isnan(p) && std::isnan(q) ? "" : "NaN in one of p and q only";
  }
  if (!(p >= 0.0 && p <= 1.0 && q >= 0.0 && q <= 1.0)) return "outside [0, 1]";
  return "";
}

struct PairRoutine {
  const char* name;
  void (*call)(double first, double second, double* p, double* q);
  bool bound_first;  // the cumulatives take the bound first and settle x <= 0 alone
};

// clang-format off
const PairRoutine kPairRoutines[] = {
    {"gratio_(level 1)", [](double a, double x, double* p, double* q) { const int k = 0; gratio_(&a, &x, p, q, &k); }, false},
    {"gratio_(level 2)", [](double a, double x, double* p, double* q) { const int k = 1; gratio_(&a, &x, p, q, &k); }, false},
    {"gratio_(level 3)", [](double a, double x, double* p, double* q) { const int k = 2; gratio_(&a, &x, p, q, &k); }, false},
    {"cumgam_",          [](double x, double a, double* p, double* q) { cumgam_(&x, &a, p, q); }, true},
    {"cumchi_",          [](double x, double df, double* p, double* q) { cumchi_(&x, &df, p, q); }, true},
};
// clang-format on

TEST(HostileInputs, PairRoutinesReturnAndKeepTheirContract) {
  const double q_before = -123.0;
  for (const PairRoutine& r : kPairRoutines) {
    for (double first : kHostileDoubles) {
      for (double second : kHostileDoubles) {
        SCOPED_TRACE(testing::Message() << r.name << " at " << first << ", " << second);
        double p = -7.0;
        double q = q_before;
        r.call(first, second, &p, &q);
        EXPECT_EQ(pair_contract(p, q, q_before), "");
        // cumchi_ halves its bound, so the smallest subnormal bound is 0 there.
        const bool settled_by_bound = r.bound_first && first * 0.5 <= 0.0;
        if (!settled_by_bound && (std::isnan(first) || std::isnan(second))) {
          EXPECT_TRUE(std::isnan(p)) << "NaN in did not give NaN out";
        }
      }
    }
  }
}

TEST(HostileInputs, NoncentralCumulativeReturnsAPairOrNaN) {
  for (double x : kHostileDoubles) {
    for (double df : kHostileDoubles) {
      for (double nonc : kHostileDoubles) {
        SCOPED_TRACE(testing::Message() << "cumchn_ at " << x << ", " << df << ", " << nonc);
        double p = -7.0;
        double q = -7.0;
        cumchn_(&x, &df, &nonc, &p, &q);
        // cumchn_ always writes both: the error value never escapes it.
        EXPECT_NE(p, 2.0);
        EXPECT_EQ(pair_contract(p, q, -7.0), "");
        if (std::isnan(x) || std::isnan(df) || std::isnan(nonc)) {
          EXPECT_TRUE(std::isnan(p) && std::isnan(q)) << "NaN in did not give NaN out";
        }
      }
    }
  }
}

// The driver on hostile values for every which: the status is one of those
// the header lists, a refusal writes only status and bound, and no search
// runs without end. A smaller set keeps the searches quick.
TEST(HostileInputs, DriverReportsAListedStatusAndWritesOnlyWhatItMay) {
  const double values[] = {kHostileDoubles[0], HUGE_VAL, -HUGE_VAL, 0.0, -0.0,
                           DBL_TRUE_MIN,       DBL_MAX,  -1e300,    0.5};
  const double sentinel = -12345.0;
  for (int which = 0; which <= 5; ++which) {
    for (double first : values) {
      for (double second : values) {
        for (double third : values) {
          SCOPED_TRACE(testing::Message() << "cdfchn_ which " << which << " at " << first << ", "
                                          << second << ", " << third);
          // The three known parameters; the sought one (and q) hold the sentinel.
          double args[4] = {first, second, third, 0.5};
          if (which >= 1 && which <= 4) {
            for (int i = 3; i >= which; --i) args[i] = args[i - 1];
            args[which - 1] = sentinel;
          }
          double p = args[0], x = args[1], df = args[2], nonc = args[3];
          double q = sentinel;
          double bound = sentinel;
          int status = 99;
          cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
          const bool listed = status == 0 || status == 1 || status == 2 || status == 3 ||
                              status == -1 || status == -2 || status == -4 || status == -5 ||
                              status == -6;
          EXPECT_TRUE(listed) << "status " << status;
          // Exact comparisons: untouched outputs keep the caller's bits.
          if (status < 0) {
            EXPECT_EQ(q, sentinel);
            const double after[4] = {p, x, df, nonc};
            for (int i = 0; i < 4; ++i) {
              if (std::isnan(args[i])) {
                EXPECT_TRUE(std::isnan(after[i]));
              } else {
                EXPECT_EQ(after[i], args[i]);
              }
            }
          }
          if (status == 0) {
            EXPECT_EQ(bound, sentinel);
          }
          if (status == 0 && which == 1) {
            EXPECT_EQ(pair_contract(p, q, sentinel), "");
          }
          if (which != 1) {
            EXPECT_EQ(q, sentinel);
          }
        }
      }
    }
  }
}

}  // namespace
