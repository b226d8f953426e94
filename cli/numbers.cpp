// Strict reading and writing of numbers for the command-line tool.
//
// Reading accepts plain decimal numbers only: an optional sign, digits with
// an optional decimal point, an optional exponent. Anything else (empty
// text, spaces, trailing characters, hexadecimal, "inf", "nan", a value that
// overflows) is refused rather than guessed at. The accepted text is
// converted by strtod, so it becomes the nearest double (a value below the
// subnormal range becomes 0).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tool.h"

namespace dravic_cli {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Advances i over digits; returns how many there were.
std::size_t skip_digits(std::string_view t, std::size_t& i) {
  const std::size_t start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  return i - start;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa_digits = skip_digits(text, i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa_digits += skip_digits(text, i);
  }
  if (mantissa_digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (skip_digits(text, i) == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const std::string copy(text);
  const double v = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string format_number(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
  return buffer;
}

std::string format_shortest(double v) {
  // Whole numbers of moderate size in full ("10000", not "1e+04").
  if (std::fabs(v) < 1e15 && std::floor(v) == v) return format_number(v, 16);
  for (int digits = 1; digits < 17; ++digits) {
    const std::string s = format_number(v, digits);
    // Exact comparison intended: the text must read back as v itself.
    if (std::strtod(s.c_str(), nullptr) == v) return s;
  }
  return format_number(v, 17);
}

}  // namespace dravic_cli
