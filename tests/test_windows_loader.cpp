// dravic.dll as Windows loads it: LoadLibraryA by name, GetProcAddress by
// name and by ordinal, and calls through function pointers typed with the
// cdecl convention, so arguments go by address on the stack, a double result
// comes back on top of the x87 register stack and an integer result in EAX.
//
// This program does not link the import library: the DLL is loaded only
// here, from the program's own directory, as a host such as R loads it.
// Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::relative_error;
using dravic_test::ulp_distance;

using DoubleOfDouble = double(__cdecl*)(const double*);
using DoubleOfInt = double(__cdecl*)(const int*);
using IntOfInt = int(__cdecl*)(const int*);
using Erfc1 = double(__cdecl*)(const int*, const double*);
using Revlpl = double(__cdecl*)(const double*, const int*, const double*);
using Cumulative = void(__cdecl*)(const double*, const double*, double*, double*);
using Cumchn = void(__cdecl*)(const double*, const double*, const double*, double*, double*);
using Gratio = void(__cdecl*)(const double*, const double*, double*, double*, const int*);
using Cdfchn = void(__cdecl*)(const int*, double*, double*, double*, double*, double*, int*,
                              double*);
using Stzror = void(__cdecl*)(const double*, const double*, const double*, const double*);
using Zror = void(__cdecl*)(int*, double*, const double*, double*, double*, int*, int*);
using Stinvr = void(__cdecl*)(const double*, const double*, const double*, const double*,
                              const double*, const double*, const double*);
using Invr = void(__cdecl*)(int*, double*, const double*, int*, int*);

// The export directory: ordinal i names the i-th routine in byte order.
constexpr std::array<const char*, 20> kExports = {
    "alngam_", "cdfchn_", "cumchi_", "cumchn_", "cumgam_", "erf_",    "erfc1_",
    "exparg_", "gam1_",   "gamma_",  "gratio_", "invr_",   "ipmpar_", "revlpl_",
    "rexp_",   "rlog_",   "spmpar_", "stinvr_", "stzror_", "zror_"};

class WindowsLoader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = LoadLibraryA("dravic.dll"); }

  void SetUp() override { ASSERT_NE(library_, nullptr) << "LoadLibraryA(\"dravic.dll\") failed"; }

  // The routine exported under `name`, as a pointer of the given type; a
  // missing export fails the test at the call site.
  template <typename Function>
  static Function bind(const char* name) {
    const FARPROC address = GetProcAddress(library_, name);
    EXPECT_NE(address, nullptr) << name;
    Function typed = nullptr;
    static_assert(sizeof typed == sizeof address, "code pointers of one size");
    std::memcpy(&typed, &address, sizeof typed);
    return typed;
  }

  static HMODULE library_;
};

HMODULE WindowsLoader::library_ = nullptr;

TEST_F(WindowsLoader, EveryRoutineBindsByNameAndByItsOrdinal) {
  for (std::size_t i = 0; i < kExports.size(); ++i) {
    SCOPED_TRACE(kExports[i]);
    const FARPROC by_name = GetProcAddress(library_, kExports[i]);
    const FARPROC by_ordinal = GetProcAddress(library_, MAKEINTRESOURCEA(static_cast<WORD>(i + 1)));
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(by_name, by_ordinal);
  }
}

TEST_F(WindowsLoader, NothingElseBinds) {
  const char* const not_exported[] = {
      "DllMain", "DllMain@12", "DllEntryPoint",    "_erf_", "erf", "ERF_",
      "erf_@4",  "gratio",     "_ZN6dravic3erfEd", "ipmpar"};
  for (const char* name : not_exported) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetProcAddress(library_, name), nullptr);
  }
  EXPECT_EQ(GetProcAddress(library_, MAKEINTRESOURCEA(21)), nullptr);
}

// Integer and double results: the machine constants are exact, so the
// comparisons are exact (to the last place).
TEST_F(WindowsLoader, MachineConstantsComeBackAsIntegersAndX87Doubles) {
  const auto ipmpar = bind<IntOfInt>("ipmpar_");
  const auto spmpar = bind<DoubleOfInt>("spmpar_");
  const auto exparg = bind<DoubleOfInt>("exparg_");
  ASSERT_TRUE(ipmpar && spmpar && exparg);
  const int expected_integers[] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(ipmpar(&i), expected_integers[i - 1]) << "i = " << i;
  const int one = 1, two = 2, three = 3, zero = 0;
  EXPECT_LE(ulp_distance(spmpar(&one), DBL_EPSILON), last_place(0));
  EXPECT_LE(ulp_distance(spmpar(&two), DBL_MIN), last_place(0));
  EXPECT_LE(ulp_distance(spmpar(&three), DBL_MAX), last_place(0));
  EXPECT_LE(ulp_distance(exparg(&one), -708.3893345680835), last_place(0));
  EXPECT_LE(ulp_distance(exparg(&zero), 709.7756150662599), last_place(0));
}

// Each double-valued special function through its pointer, at its quoted
// values; a routine bound to the wrong name or a result lost on the way back
// is far from the value.
TEST_F(WindowsLoader, SpecialFunctionsReturnTheirValues) {
  for (const dravic_test::Quoted& c : dravic_test::kQuotedValues) {
    SCOPED_TRACE(testing::Message() << c.routine << "(" << c.x << ")");
    const auto f = bind<DoubleOfDouble>(c.routine);
    ASSERT_NE(f, nullptr);
    EXPECT_LE(ulp_distance(f(&c.x), c.expected), last_place(1));
  }

  const auto erfc1 = bind<Erfc1>("erfc1_");
  const auto revlpl = bind<Revlpl>("revlpl_");
  ASSERT_TRUE(erfc1 && revlpl);
  for (const dravic_test::QuotedErfc& c : dravic_test::kQuotedErfc) {
    SCOPED_TRACE(testing::Message() << "erfc1_ scaled " << c.scaled << " x " << c.x);
    EXPECT_LE(ulp_distance(erfc1(&c.scaled, &c.x), c.expected), last_place(1));
  }
  const double coef[] = {1.0, 2.0, 3.0};
  const int n = 3;
  const double x = 2.0;
  EXPECT_EQ(revlpl(coef, &n, &x), 17.0);  // exact: small integers throughout
}

// Routines with several results write them through the addresses they get.
// P(1, 1) = 1 - 1/e for the gamma distribution, the same for chi-square with
// 2 degrees of freedom at 2, and for its noncentral form with nonc 0.
TEST_F(WindowsLoader, CumulativesWriteThroughTheirAddresses) {
  const double p_expected = 0.6321205588285577;
  const double q_expected = 0.36787944117144233;
  const auto cumgam = bind<Cumulative>("cumgam_");
  const auto cumchi = bind<Cumulative>("cumchi_");
  const auto cumchn = bind<Cumchn>("cumchn_");
  const auto gratio = bind<Gratio>("gratio_");
  const auto cdfchn = bind<Cdfchn>("cdfchn_");
  ASSERT_TRUE(cumgam && cumchi && cumchn && gratio && cdfchn);

  const double one = 1.0, two = 2.0, zero = 0.0;
  const int full_accuracy = 0;
  struct Result {
    const char* routine;
    double p = -1.0;
    double q = -1.0;
  };
  Result pairs[5] = {{"cumgam_"}, {"cumchi_"}, {"cumchn_"}, {"gratio_"}, {"cdfchn_"}};
  cumgam(&one, &one, &pairs[0].p, &pairs[0].q);
  cumchi(&two, &two, &pairs[1].p, &pairs[1].q);
  cumchn(&two, &two, &zero, &pairs[2].p, &pairs[2].q);
  gratio(&one, &one, &pairs[3].p, &pairs[3].q, &full_accuracy);
  const int which = 1;
  double x = 2.0, df = 2.0, nonc = 0.0, bound = -1.0;
  int status = -99;
  cdfchn(&which, &pairs[4].p, &pairs[4].q, &x, &df, &nonc, &status, &bound);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bound, -1.0);  // exact: untouched on success

  for (const Result& r : pairs) {
    SCOPED_TRACE(r.routine);
    EXPECT_LE(relative_error(r.p, p_expected), dravic_test::kCentralRelativeTolerance);
    EXPECT_LE(relative_error(r.q, q_expected), dravic_test::kCentralRelativeTolerance);
  }
}

// The two solvers keep their records in the DLL between calls; driving each
// through its reverse-communication protocol from here finds the zero of a
// straight line.
TEST_F(WindowsLoader, SolversKeepTheirStateAcrossCalls) {
  const auto stzror = bind<Stzror>("stzror_");
  const auto zror = bind<Zror>("zror_");
  const auto stinvr = bind<Stinvr>("stinvr_");
  const auto invr = bind<Invr>("invr_");
  ASSERT_TRUE(stzror && zror && stinvr && invr);
  const auto line = [](double v) { return v - 0.375; };

  {
    const double low = 0.0, high = 1.0, abs_tol = 1e-12, rel_tol = 1e-12;
    stzror(&low, &high, &abs_tol, &rel_tol);
    int status = 0, at_lower = -1, f_high = -1;
    double x = 0.0, fx = 0.0, x_low = low, x_high = high;
    for (int step = 0; step < 200; ++step) {
      zror(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
      if (status != 1) break;
      fx = line(x);
    }
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x_low, 0.375, 1e-10);
  }
  {
    const double lower = 0.0, upper = 10.0, abs_step = 0.5, rel_step = 0.5, step_mult = 5.0;
    const double abs_tol = 1e-12, rel_tol = 1e-12;
    stinvr(&lower, &upper, &abs_step, &rel_step, &step_mult, &abs_tol, &rel_tol);
    int status = 0, at_lower = -1, f_high = -1;
    double x = 5.0, fx = 0.0;
    for (int step = 0; step < 400; ++step) {
      invr(&status, &x, &fx, &at_lower, &f_high);
      if (status != 1) break;
      fx = line(x);
    }
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, 0.375, 1e-10);
  }
}

}  // namespace
