// The digit policy of a result with an error bound: the most significant
// digits that every number within the bound of it shares.
//
// Rounding to d significant digits is monotone, so every number in [low,
// high] rounds to the same d digits exactly when low and high do. The ends
// are value -+ bound rounded outwards (the rounding error of each, exact by
// Fast2Sum as bound < |value|, says which way the computed end lies), and
// std::to_chars rounds each of them correctly to d digits. The search runs
// from the most digits down and takes the first d that the ends share: fewer
// digits are not always shared when more are, as a boundary of a shorter
// rounding can fall inside the interval ([0.1499, 0.1501] shares 0.150 but
// not 0.1 against 0.2).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "dravic/ncx2.hpp"

namespace dravic {
namespace {

constexpr int kMostDigits = 17;

// v in scientific form with `digits` significant digits.
std::string_view rounded(double v, int digits, char (&buffer)[32]) noexcept {
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1);
  if (r.ec != std::errc()) return {};
  return {buffer, static_cast<std::size_t>(r.ptr - buffer)};
}

}  // namespace

int shared_digits(double value, double error_bound, int max_digits) noexcept {
  const int most = std::clamp(max_digits, 1, kMostDigits);
  if (std::isnan(value) || !(error_bound >= 0.0)) return 0;
  // Exact comparison intended: a bound of 0 is an exact value.
  if (error_bound == 0.0) return most;
  const double size = std::fabs(value);
  if (!(error_bound < size) || std::isinf(size)) return 0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double low = size - error_bound;
  if (-error_bound - (low - size) < 0.0) low = std::nextafter(low, 0.0);
  double high = size + error_bound;
  if (error_bound - (high - size) > 0.0) high = std::nextafter(high, kInf);
  char a[32];
  char b[32];
  for (int digits = most; digits >= 1; --digits) {
    const std::string_view lo = rounded(low, digits, a);
    if (!lo.empty() && lo == rounded(high, digits, b)) return digits;
  }
  return 0;
}

}  // namespace dravic
