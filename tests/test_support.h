// Shared helpers of the test suite: the accuracy bounds that every test,
// fuzz target and document quoting a bound uses (one table, equal to the
// accuracy that include/dravic.h states), distances in units in the last
// place, and the reader of the committed high-precision reference tables.
#ifndef DRAVIC_TESTS_TEST_SUPPORT_H
#define DRAVIC_TESTS_TEST_SUPPORT_H

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dravic_test {

// ---------------------------------------------------------------------------
// Accuracy bounds
// ---------------------------------------------------------------------------

// The relative accuracy of each tail of cumchn_ (p and q, each where its true
// value is at least kCumchnSmallestServed), by noncentrality, for df up to
// 1e6: the numbers that include/dravic.h and README.md state, each held on
// the reference grids and on the two random samples of the whole domain
// (largest errors measured there, as test_cumchn_large_nonc prints them:
// 4.2e-14 below nonc 1e3, where the mixture serves, deep tails below 1e-100
// included, and 4.3e-15 from 1e3 up to 2^32, where the quadrature serves).
// Values from the smallest normal
// double up to kCumchnSmallestServed must come out nonzero and within
// kCumchnNearUnderflow.
struct CumchnBand {
  double nonc_up_to;
  double df_up_to;
  double tolerance;
  const char* name;
};
// clang-format off
inline constexpr std::array<CumchnBand, 2> kCumchnBands = {{
    {1e6,          1e6, 1e-13, "nonc <= 1e6"},
    {4294967296.0, 1e6, 1e-13, "1e6 < nonc < 2^32"},
}};
// clang-format on
inline constexpr double kCumchnSmallestServed = 1e-300;
// From this noncentrality on cumchn_ takes the quadrature on the path of
// steepest descent instead of the mixture sum (include/dravic.h).
inline constexpr double kCumchnQuadratureFrom = 1e3;
inline constexpr double kCumchnNearUnderflow = 1e-11;

// The band of (nonc, df); the last band for any larger nonc.
inline std::size_t cumchn_band(double nonc, double df) {
  std::size_t b = 0;
  while (b + 1 < kCumchnBands.size() &&
         (nonc > kCumchnBands[b].nonc_up_to || df > kCumchnBands[b].df_up_to))
    ++b;
  return b;
}

// The tolerance of (nonc, df). Beyond the last band (nonc >= 2^32 is not
// served) it grows in proportion to nonc.
inline double cumchn_tolerance(double nonc, double df) {
  const CumchnBand& band = kCumchnBands[cumchn_band(nonc, df)];
  return nonc > band.nonc_up_to ? band.tolerance * (nonc / band.nonc_up_to) : band.tolerance;
}

// The accuracy each level of gratio_ is held to (include/dravic.h: about 14,
// 6 and 3 significant digits), as an absolute tolerance for p and for q.
// Level 3's continued fraction stops at 5e-4 relative. On top of that, P
// moves by eps * front when x moves by one rounding (front =
// x^a e^-x / Gamma(a), x times the density, a column of the reference
// table), and the large-shape methods start from the rounded x/a, so for a
// near x and large a the conditioning term dominates.
struct GratioLevel {
  int acc_ind;
  double abs_tolerance;  // for p and for q
  const char* method_column;
  const char* direct_column;
};
// clang-format off
inline constexpr std::array<GratioLevel, 3> kGratioLevels = {{
    {0, 5e-14, "method_1", "direct_1"},
    {1, 2e-7,  "method_2", "direct_2"},
    {2, 6e-5,  "method_3", "direct_3"},
}};
// clang-format on
// Roundings of x (units of eps * front) allowed on top of the tolerance.
inline constexpr double kConditioningRoundings = 2.0;
inline constexpr double kDoubleEps = 2.220446049250313e-16;

inline double gratio_tolerance(const GratioLevel& level, double front) {
  return level.abs_tolerance + kConditioningRoundings * kDoubleEps * front;
}

// The central cumulatives (cumgam_, cumchi_) at full accuracy, relative, at
// quoted values away from the far tails.
inline constexpr double kCentralRelativeTolerance = 1e-13;

// The elementary special functions over tests/data/special.csv: an error of
// at most rel |ref| + abs (rel times the smallest normal number where the
// reference is subnormal). The bounds are those of the approximations:
// - erfc and its scaled form lose relative accuracy as |x| grows because
//   exp(-x^2) is taken of the rounded square (error about x^2 * 1.1e-16);
// - gamma's Stirling branch loses the same way through exp(w), w up to 709;
// - ln Gamma's reduction reproduces Gamma(2) only as 1.0000000000000044, an
//   absolute error of 4.4e-15 next to the zeros at 1 and 2.
struct SpecialBound {
  int routine;  // the id in tests/data/special.csv
  const char* name;
  double rel;  // relative bound
  double abs;  // absolute allowance next to zeros of the function
};
// clang-format off
inline constexpr std::array<SpecialBound, 8> kSpecialBounds = {{
    {1, "erf",         1.5e-15, 0.0},
    {2, "erfc",        7.5e-14, 0.0},
    {3, "erfc scaled", 8.0e-14, 0.0},
    {4, "gamma",       2.0e-13, 0.0},
    {5, "gam1",        4.0e-15, 0.0},
    {6, "alngam",      1.0e-15, 6.0e-15},
    {7, "rexp",        1.0e-15, 0.0},
    {8, "rlog",        1.5e-15, 0.0},
}};
// clang-format on

// ---------------------------------------------------------------------------
// Distances
// ---------------------------------------------------------------------------

// Builds whose intermediates are held wider than double (the x87 unit of a
// 32-bit x86 build) round differently from the double-precision build, so a
// check to the last place there allows this many units instead: expressions
// evaluated in extended precision round once instead of at every step, which
// moves a result by a few units, and by more where a long sum (a far tail of
// cumchn_) carries the difference along.
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
inline constexpr std::uint64_t kWideIntermediateUlps = 64;
#else
inline constexpr std::uint64_t kWideIntermediateUlps = 0;
#endif

// The number of units in the last place a check allows: `ulps` where the
// arithmetic is double precision throughout, the stated wider bound where it
// is not.
constexpr std::uint64_t last_place(std::uint64_t ulps) {
  return ulps > kWideIntermediateUlps ? ulps : kWideIntermediateUlps;
}

// Number of doubles between a and b (0 when they are equal, including +0 and
// -0); the largest value for NaN or a difference of sign beyond zero.
inline std::uint64_t ulp_distance(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<std::uint64_t>::max();
  if (a == b) return 0;  // exact comparison intended: equal values, any zero
  auto ordered = [](double v) {
    std::int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t ia = ordered(a);
  const std::int64_t ib = ordered(b);
  return ia > ib ? static_cast<std::uint64_t>(ia) - static_cast<std::uint64_t>(ib)
                 : static_cast<std::uint64_t>(ib) - static_cast<std::uint64_t>(ia);
}

// |computed - reference| / |reference|, or the absolute difference where the
// reference is 0.
inline double relative_error(double computed, double reference) {
  const double diff = std::fabs(computed - reference);
  return reference == 0.0 ? diff : diff / std::fabs(reference);
}

// A point of the noncentral distribution, for failure messages.
inline std::string describe(double x, double df, double nonc) {
  char text[96];
  std::snprintf(text, sizeof text, "x %.17g df %.17g nonc %.17g", x, df, nonc);
  return text;
}

// A reference table from tests/data: lines starting with '#' are comments,
// the first other line names the columns (comma separated), every further
// line holds one row of numbers. Numbers are read with strtod, so each
// decimal string becomes the nearest double; "nan", "inf" and "-inf" are
// accepted. The fields' text is kept too, for columns of words. The name is
// relative to tests/data.
class ReferenceTable {
 public:
  explicit ReferenceTable(const std::string& file_name) {
    const std::string path = std::string(DRAVIC_TEST_DATA_DIR) + "/" + file_name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open reference table " + path);
    std::string line;
    bool have_header = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields = split(line);
      if (!have_header) {
        columns_ = fields;
        have_header = true;
        continue;
      }
      if (fields.size() != columns_.size())
        throw std::runtime_error("row with a wrong number of fields in " + path);
      std::vector<double> row;
      for (const std::string& f : fields) row.push_back(std::strtod(f.c_str(), nullptr));
      rows_.push_back(row);
      texts_.push_back(std::move(fields));
    }
    if (!have_header) throw std::runtime_error("no header line in " + path);
  }

  std::size_t column(const std::string& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i] == name) return i;
    throw std::runtime_error("no column " + name);
  }
  const std::vector<std::vector<double>>& rows() const { return rows_; }
  const std::string& text(std::size_t row, std::size_t column) const { return texts_[row][column]; }
  std::size_t size() const { return rows_.size(); }

 private:
  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ',')) out.push_back(field);
    return out;
  }

  std::vector<std::string> columns_;
  std::vector<std::vector<double>> rows_;
  std::vector<std::vector<std::string>> texts_;
};

}  // namespace dravic_test

#endif
