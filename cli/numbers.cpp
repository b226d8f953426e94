// Strict reading and writing of numbers for the command-line tool.
//
// Reading accepts plain decimal numbers only: an optional sign, digits with
// an optional decimal point, an optional exponent, and spaces or tabs around
// them. Anything else (empty text, spaces inside, trailing characters,
// hexadecimal, "inf", "nan", thousands separators) is refused
// rather than guessed at; so is a value that overflows a double, as out of
// range, and one that is not zero but rounds to 0 (below half the smallest
// subnormal, 2.4703282292062327e-324), as an underflow; subnormals that are
// doubles read as themselves. The accepted text becomes the nearest double.
// Every number the tool reads, options (--digits and --jobs included) and
// CSV fields alike, goes through this one reader.
//
// Writing uses std::to_chars: %g's form for a given number of digits, and
// the shortest text that reads back as the same double for messages.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tool.h"

namespace dravic_cli {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Advances i over digits; returns how many there were.
std::size_t skip_digits(std::string_view t, std::size_t& i) {
  const std::size_t start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  return i - start;
}

// Whether the mantissa (the text before any exponent) has a digit other
// than 0: the number is then not zero, whatever its exponent.
bool nonzero_mantissa(std::string_view text) {
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

bool well_formed(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa_digits = skip_digits(text, i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa_digits += skip_digits(text, i);
  }
  if (mantissa_digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (skip_digits(text, i) == 0) return false;
  }
  return i == text.size();
}

}  // namespace

ParsedNumber parse_number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!well_formed(text)) return {0.0, NumberError::malformed};
  // from_chars rounds to nearest as strtod does, without a locale or a
  // copy; it reports overflow and underflow alike as out of range, and
  // strtod then tells them apart.
  const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  double v = 0.0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    const std::string copy(text);
    v = std::strtod(copy.c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
    return {0.0, NumberError::malformed};
  }
  if (!std::isfinite(v)) return {0.0, NumberError::out_of_range};
  // Exact comparison intended: a nonzero number that reads as 0 underflowed.
  if (v == 0.0 && nonzero_mantissa(digits)) return {0.0, NumberError::underflow};
  return {v, NumberError::none};
}

std::string number_range_reason(NumberError error) {
  if (error == NumberError::underflow)
    return "is out of range (not zero, but below the smallest positive double, "
           "4.9406564584124654e-324, it would read as 0)";
  return "is out of range (beyond 1.7976931348623157e308)";
}

std::optional<int> parse_whole(std::string_view text, int low, int high) {
  const ParsedNumber n = parse_number(text);
  if (n.error != NumberError::none) return std::nullopt;
  // Exact comparison intended: only a whole number is accepted.
  if (std::floor(n.value) != n.value || n.value < low || n.value > high) return std::nullopt;
  return static_cast<int>(n.value);
}

void append_number(std::string& out, double v, int digits) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
  out.append(buffer, r.ptr);
}

std::string format_number(double v, int digits) {
  std::string s;
  append_number(s, v, digits);
  return s;
}

std::string format_shortest(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string quoted_prefix(std::string_view text, std::size_t limit) {
  std::string s;
  const std::size_t n = text.size() < limit ? text.size() : limit;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    }
  }
  if (n < text.size()) s += "...";
  return s;
}

}  // namespace dravic_cli
