// Horner's rule, the one polynomial evaluator of the library.
//
// Every coefficient table is kept in the order in which its source gives it,
// so the evaluator comes in two directions: tables stored lowest power first
// (c[0] + c[1] x + ... + c[n-1] x^(n-1)) and tables stored highest power
// first. Both start from the highest power and, for each lower power,
// multiply the running value by x and add the coefficient; the rounding is
// that of this exact sequence of operations (the library is built without
// floating-point contraction, so no step becomes a fused multiply-add).
#ifndef DRAVIC_BASE_HORNER_H
#define DRAVIC_BASE_HORNER_H

#include <array>
#include <cstddef>

namespace dravic {

// c[0] + c[1] x + ... + c[n-1] x^(n-1); 0 when n is 0.
constexpr double horner_ascending(const double* c, std::size_t n, double x) noexcept {
  if (n == 0) return 0.0;
  double r = c[n - 1];
  for (std::size_t k = n - 1; k-- > 0;) r = r * x + c[k];
  return r;
}

// c[0] x^(n-1) + c[1] x^(n-2) + ... + c[n-1]; 0 when n is 0.
constexpr double horner_descending(const double* c, std::size_t n, double x) noexcept {
  if (n == 0) return 0.0;
  double r = c[0];
  for (std::size_t k = 1; k < n; ++k) r = r * x + c[k];
  return r;
}

template <std::size_t N>
constexpr double horner_ascending(const std::array<double, N>& c, double x) noexcept {
  return horner_ascending(c.data(), N, x);
}

template <std::size_t N>
constexpr double horner_descending(const std::array<double, N>& c, double x) noexcept {
  return horner_descending(c.data(), N, x);
}

}  // namespace dravic

#endif
