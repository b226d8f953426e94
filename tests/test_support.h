// Shared helpers of the test suite: distances in units in the last place,
// and the reader of the committed high-precision reference tables.
#ifndef DRAVIC_TESTS_TEST_SUPPORT_H
#define DRAVIC_TESTS_TEST_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravic_test {

// Builds whose intermediates are held wider than double (the x87 unit of a
// 32-bit x86 build) round differently from the double-precision build, so a
// check to the last place there allows this many units instead. Measured on
// the 32-bit x86 build (gcc -m32, x87, named doubles rounded by
// -ffloat-store) against the double-precision build over 12 000 arguments of
// every routine: at most 16 units (a far tail of cumchn_), gamma, erfc,
// gam1, rlog and the inversions at most 3, most results identical.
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

// A reference table from tests/data: lines starting with '#' are comments,
// the first other line names the columns (comma separated), every further
// line holds one row of numbers. Numbers are read with strtod, so each
// decimal string becomes the nearest double; "nan", "inf" and "-inf" are
// accepted.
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
    }
    if (!have_header) throw std::runtime_error("no header line in " + path);
  }

  std::size_t column(const std::string& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i] == name) return i;
    throw std::runtime_error("no column " + name);
  }
  const std::vector<std::vector<double>>& rows() const { return rows_; }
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
};

}  // namespace dravic_test

#endif
