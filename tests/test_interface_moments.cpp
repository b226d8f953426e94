// The C++ interface's moments, mode, median and support: each moment
// against its closed form, the mode against high-precision references
// (tests/data/interface_mode.csv, tools/reference_mode.py) and against the
// density's slope at random points, the median against the tails there, the
// special cases, and the refusals of every one of these functions; the words
// of to_string and message.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interface_support.h"
#include "test_support.h"

namespace {

using dravic::NoncentralChiSquare;
using dravic::Outcome;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();
// The moments' closed forms, a few roundings each.
constexpr double kMomentUlps = 8.0;

// The closed forms in long double (wider than double on the platforms the
// suite runs on; equal elsewhere, and under valgrind, which computes long
// double as double: the ratios are taken one at a time so that s^(3/2) and
// s^2 do not leave the double range at s = 1e-300 or 1e308).
struct Closed {
  long double mean, variance, sd, skewness, excess;
};
Closed closed(double df_in, double nonc_in) {
  const long double df = df_in, nonc = nonc_in, s = df + 2 * nonc;
  return {df + nonc, 2 * s, std::sqrt(2.0L) * std::sqrt(s),
          std::sqrt(8.0L) * ((df + 3 * nonc) / s) / std::sqrt(s), 12 * ((df + 4 * nonc) / s) / s};
}

double ulps_from(double got, long double want) {
  const long double unit = std::fabs(want) * static_cast<long double>(dravic_test::kDoubleEps);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / unit);
}

TEST(InterfaceMoments, ClosedForms) {
  const double cases[][2] = {{3.0, 2.0},    {1e-300, 0.0}, {0.0, 7.5},     {1.0, 1e-300},
                             {5e5, 4e9},    {1e300, 3.0},  {1.7e308, 1e9}, {0.25, 4294967295.0},
                             {2.0, 1e-310}, {123.25, 0.5}};
  for (const auto& c : cases) {
    const NoncentralChiSquare d{c[0], c[1]};
    const Closed want = closed(c[0], c[1]);
    const dravic::Value got[] = {dravic::mean(d), dravic::variance(d),
                                 dravic::standard_deviation(d), dravic::skewness(d),
                                 dravic::kurtosis_excess(d)};
    const long double wanted[] = {want.mean, want.variance, want.sd, want.skewness, want.excess};
    for (int k = 0; k < 5; ++k) {
      ASSERT_EQ(got[k].outcome, Outcome::solved) << "moment " << k << " df " << c[0];
      if (std::isinf(static_cast<double>(wanted[k]))) {
        EXPECT_TRUE(std::isinf(got[k].value)) << "moment " << k << " df " << c[0];
        continue;
      }
      EXPECT_LE(ulps_from(got[k].value, wanted[k]), kMomentUlps)
          << "moment " << k << " df " << c[0] << " nonc " << c[1] << " got " << got[k].value;
    }
    const dravic::Value kurtosis = dravic::kurtosis(d);
    EXPECT_LE(ulps_from(kurtosis.value, 3 + want.excess), kMomentUlps) << "df " << c[0];
  }
}

TEST(InterfaceMoments, LimitsAndThePointAtZero) {
  const NoncentralChiSquare infinite{kInf, 2.0};
  EXPECT_EQ(dravic::mean(infinite).value, kInf);
  EXPECT_EQ(dravic::variance(infinite).value, kInf);
  EXPECT_EQ(dravic::standard_deviation(infinite).value, kInf);
  EXPECT_EQ(dravic::skewness(infinite).value, 0.0);  // exact: the limits
  EXPECT_EQ(dravic::kurtosis_excess(infinite).value, 0.0);
  EXPECT_EQ(dravic::kurtosis(infinite).value, 3.0);
  EXPECT_EQ(dravic::mode(infinite).value, kInf);

  const NoncentralChiSquare point{0.0, 0.0};
  EXPECT_EQ(dravic::mean(point).value, 0.0);
  EXPECT_EQ(dravic::variance(point).value, 0.0);
  EXPECT_EQ(dravic::standard_deviation(point).value, 0.0);
  for (const dravic::Value v :
       {dravic::skewness(point), dravic::kurtosis(point), dravic::kurtosis_excess(point)}) {
    EXPECT_EQ(v.outcome, Outcome::undefined);
    EXPECT_TRUE(std::isnan(v.value));
  }
  const dravic::Support s = dravic::support({3.0, 1.0});
  EXPECT_EQ(s.outcome, Outcome::solved);
  EXPECT_EQ(s.lower, 0.0);
  EXPECT_EQ(s.upper, kInf);
}

// Where the density is largest at 0, and the central mode df - 2.
TEST(InterfaceMoments, ModeAtZeroAndCentral) {
  const double at_zero[][2] = {{0.0, 5.0}, {0.5, 0.0}, {1.999, 300.0}, {2.0, 0.0}, {2.0, 2.0}};
  for (const auto& c : at_zero) {
    const dravic::Inverse m = dravic::mode({c[0], c[1]});
    EXPECT_EQ(m.outcome, Outcome::solved) << c[0] << " " << c[1];
    EXPECT_EQ(m.value, 0.0) << c[0] << " " << c[1];
  }
  // df = 2 just above nonc 2: the density rises from 0 (slope (nonc/4 -
  // 1/2) e^(-nonc/2)/2 there).
  EXPECT_GT(dravic::mode({2.0, 2.001}).value, 0.0);
  for (double df : {2.5, 3.0, 7.0, 1e17 + 64.0}) {
    const dravic::Inverse m = dravic::mode(dravic::central_chi_square(df));
    EXPECT_EQ(m.outcome, Outcome::solved);
    EXPECT_LE(std::fabs(m.value - (df - 2.0)), m.error_bound) << df;
    EXPECT_LE(m.error_bound, 0.5 * dravic_test::kDoubleEps * df) << df;
  }
}

TEST(InterfaceMoments, ModeAgainstReference) {
  const dravic_test::ReferenceTable t("interface_mode.csv");
  const std::size_t cdf = t.column("df"), cn = t.column("nonc"), cm = t.column("mode");
  double worst = 0.0;
  for (const auto& row : t.rows()) {
    const double df = row[cdf], nonc = row[cn], ref = row[cm];
    const dravic::Inverse m = dravic::mode({df, nonc});
    ASSERT_EQ(m.outcome, Outcome::solved) << df << " " << nonc;
    const double err = std::fabs(m.value - ref);
    worst = std::max(worst, err / std::max(ref, 1.0));
    EXPECT_LE(err, m.error_bound) << "df " << df << " nonc " << nonc << " mode " << m.value;
    // The bound is not vacuous: the density's stated accuracy through the
    // slope of its log-ratio, far inside 1e-10 of the mode (absolute below
    // 1, where the log-ratio's slope stays finite as the mode nears 0: df =
    // 2, nonc just above 2).
    EXPECT_LE(m.error_bound, 1e-10 * std::max(ref, 1.0)) << "df " << df << " nonc " << nonc;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", worst);
  RecordProperty("worst_error_relative_above_1_absolute_below", text);
}

// ln f(x; df - 2) - ln f(x; df): positive below the mode, negative above.
double slope_sign(const NoncentralChiSquare& d, double x) {
  return dravic::log_density({d.df - 2.0, d.nonc}, x).value - dravic::log_density(d, x).value;
}

// Random points of the whole domain: the density's slope changes sign across
// the mode's error bound, and the tails at the median are 1/2 within its
// error bound (times the density there) and the tails' accuracy.
TEST(InterfaceMoments, ModeAndMedianAtRandomPoints) {
  std::mt19937_64 rng(20270103);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    const double df = std::pow(10.0, -1.0 + 6.0 * unit(rng));
    const double nonc = i % 10 == 0 ? 0.0 : std::pow(10.0, -3.0 + 12.0 * unit(rng));
    const NoncentralChiSquare d{df, nonc};
    const std::string where = "df " + std::to_string(df) + " nonc " + std::to_string(nonc);

    const dravic::Inverse median = dravic::median(d);
    ASSERT_EQ(median.outcome, Outcome::solved) << where;
    const dravic::Tails t = dravic::tails(d, median.value);
    const double f = dravic::density(d, median.value).value;
    EXPECT_LE(std::fabs(t.p - 0.5), f * median.error_bound + 1e-13) << where;
    EXPECT_LE(median.error_bound, 1e-11 * median.value) << where;

    const dravic::Inverse mode = dravic::mode(d);
    ASSERT_EQ(mode.outcome, Outcome::solved) << where;
    if (mode.value == 0.0 || nonc == 0.0) continue;  // exact: the cases above
    EXPECT_LE(mode.error_bound, 1e-10 * std::max(mode.value, 1.0)) << where;
    const double delta =
        std::max(2.0 * mode.error_bound, 4.0 * dravic_test::kDoubleEps * mode.value);
    EXPECT_GT(slope_sign(d, mode.value - delta), 0.0) << where << " mode " << mode.value;
    EXPECT_LT(slope_sign(d, mode.value + delta), 0.0) << where << " mode " << mode.value;
    // The mode lies below the median (the distribution leans right).
    EXPECT_LT(mode.value, median.value) << where;
  }
}

using Property = dravic::Refusal (*)(const NoncentralChiSquare&);

// The refusal of each new function at each argument it refuses.
TEST(InterfaceMoments, Refusals) {
  const std::vector<std::pair<const char*, Property>> properties = {
      {"mean", [](const NoncentralChiSquare& d) { return dravic::mean(d).refusal; }},
      {"variance", [](const NoncentralChiSquare& d) { return dravic::variance(d).refusal; }},
      {"standard_deviation",
       [](const NoncentralChiSquare& d) { return dravic::standard_deviation(d).refusal; }},
      {"skewness", [](const NoncentralChiSquare& d) { return dravic::skewness(d).refusal; }},
      {"kurtosis", [](const NoncentralChiSquare& d) { return dravic::kurtosis(d).refusal; }},
      {"kurtosis_excess",
       [](const NoncentralChiSquare& d) { return dravic::kurtosis_excess(d).refusal; }},
      {"mode", [](const NoncentralChiSquare& d) { return dravic::mode(d).refusal; }},
      {"median", [](const NoncentralChiSquare& d) { return dravic::median(d).refusal; }},
      {"support", [](const NoncentralChiSquare& d) { return dravic::support(d).refusal; }},
  };
  struct Case {
    double df, nonc;
    int status;
    double bound;
    bool median_only;  // refused as an inverse's df, allowed as a value's
  };
  const Case cases[] = {
      {kNaN, 1.0, -5, 0.0, false},      {-1.0, 1.0, -5, 0.0, false},
      {3.0, kNaN, -6, 0.0, false},      {3.0, -0.5, -6, 0.0, false},
      {3.0, 0x1p32, -6, 0x1p32, false}, {3.0, kInf, -6, 0x1p32, false},
      {kNaN, kNaN, -5, 0.0, false},     {0.0, 1.0, 0, 0.0, false},
      {kInf, 1.0, -5, kLargest, true},
  };
  for (const auto& [name, property] : properties) {
    const bool is_median = std::string(name) == "median";
    for (const Case& c : cases) {
      const dravic::Refusal r = property({c.df, c.nonc});
      if (c.median_only && !is_median) {
        EXPECT_EQ(r.status, 0) << name << " df " << c.df;
        continue;
      }
      EXPECT_EQ(r.status, c.status) << name << " df " << c.df << " nonc " << c.nonc;
      EXPECT_EQ(r.bound, c.bound) << name << " df " << c.df << " nonc " << c.nonc;
      EXPECT_STRNE(dravic::message(r), "unknown refusal") << name;
    }
  }
  // df = 0 is in the quantile's domain (the atom at 0 holds e^(-nonc/2)), so
  // the median there is 0 while the atom holds half the mass.
  EXPECT_EQ(dravic::median({0.0, 1.0}).value, 0.0);
  // The values themselves are NaN on a refusal.
  EXPECT_TRUE(std::isnan(dravic::mean({-1.0, 0.0}).value));
  EXPECT_TRUE(std::isnan(dravic::mode({3.0, -1.0}).value));
  EXPECT_TRUE(std::isnan(dravic::support({kNaN, 0.0}).lower));
  EXPECT_EQ(dravic::kurtosis({3.0, kNaN}).outcome, Outcome::refused_argument);
}

TEST(InterfaceMoments, Words) {
  EXPECT_STREQ(dravic::to_string(Outcome::solved), "solved");
  EXPECT_STREQ(dravic::to_string(Outcome::refused_argument), "refused_argument");
  EXPECT_STREQ(dravic::to_string(Outcome::no_solution_below), "no_solution_below");
  EXPECT_STREQ(dravic::to_string(Outcome::no_solution_above), "no_solution_above");
  EXPECT_STREQ(dravic::to_string(Outcome::undefined), "undefined");
  EXPECT_STREQ(dravic::to_string(static_cast<Outcome>(99)), "unknown outcome");
  // Every refusal the interface reports has its own words, naming the
  // argument; anything else is unknown.
  const dravic::Refusal reported[] = {
      dravic::quantile({3.0, 1.0}, -1.0).refusal, dravic::quantile({3.0, 1.0}, 2.0).refusal,
      dravic::find_df(0.5, -1.0, 1.0).refusal,    dravic::tails({-1.0, 1.0}, 1.0).refusal,
      dravic::quantile({kInf, 1.0}, 0.5).refusal, dravic::tails({1.0, -1.0}, 1.0).refusal,
      dravic::tails({1.0, 0x1p33}, 1.0).refusal};
  const char* const names[] = {"p", "p", "x", "df", "df", "nonc", "nonc"};
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < std::size(reported); ++i) {
    const std::string words = dravic::message(reported[i]);
    EXPECT_EQ(words.rfind(names[i], 0), 0u) << words;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), words), seen.end()) << words;
    seen.push_back(words);
  }
  EXPECT_EQ(reported[3].argument(), dravic::Argument::df);
  EXPECT_STREQ(dravic::message({}), "nothing refused");
  EXPECT_STREQ(dravic::message({-5, 7.0}), "unknown refusal");
  EXPECT_STREQ(dravic::message({-3, 0.0}), "unknown refusal");
}

}  // namespace
