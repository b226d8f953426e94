// The front-factor methods of the incomplete gamma ratio (DiDonato and Morris
// 1986), each given F = x^a e^-x / Gamma(a).
//
// Taylor series for P (a >= 1, x <= max(a, ln 10)):
//   P = (F/a) (1 + sum_n t_n),  t_n = x^n / ((a+1)...(a+n)).
// The terms fall once a + n > x. The first terms down to 0.001 are kept in a
// buffer of 20 doubles and added last, smallest first, after the tail has
// been summed while t > tau/2.
//
// Continued fraction for Q (x >= 1.1 for a < 1, x > max(a, ln 10) for
// a >= 1): the even part of Legendre's fraction, run through the three-term
// recurrences of its numerators and denominators until successive
// approximants agree to max(5 eps, tau) relative. In that region the
// recurrences stay far from overflow before they converge (under 80 steps,
// numerators and denominators below 1e124, at worst for x = 1.1).
//
// Asymptotic series for Q (x >= the level's large-argument limit, x > a):
//   Q = (F/x) (1 + sum_n t_n),  t_n = (a-1)(a-2)...(a-n) / x^n,
// summed while |t| > tau, first terms buffered as for the Taylor series. The
// series diverges, but its smallest term lies far below the tolerance in the
// region where it is used (x >= 9.7 and a < x); an integer a ends it exactly.
//
// Each method computes one ratio directly and its complement as
// (0.5 - v) + 0.5.
#include "gamma/gratio_series.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace dravic {
namespace {

constexpr std::size_t kFirstTerms = 20;
constexpr double kFirstTermCutoff = 0.001;

// The first terms of a series, term n (1 to 20) at index n - 1.
using FirstTerms = std::array<double, kFirstTerms>;

// Stores term 1 (in t) and the terms after it while they stay above the
// cut-off, at most up to term 20; returns n, the number of the first term not
// stored (20 when all twenty were stored), and leaves the last computed term
// in t. `next` turns term n-1 into term n.
template <typename Next, typename Magnitude>
std::size_t fill_first_terms(FirstTerms& buffer, double& t, Next next,
                             Magnitude magnitude) noexcept {
  buffer[0] = t;
  for (std::size_t n = 2; n <= kFirstTerms; ++n) {
    t = next(t);
    if (magnitude(t) <= kFirstTermCutoff) return n;
    buffer[n - 1] = t;
  }
  return kFirstTerms;
}

// Adds terms n-1, ..., 1 to s in that order (smallest first).
double add_first_terms(const FirstTerms& buffer, std::size_t n, double s) noexcept {
  for (std::size_t k = n - 1; k >= 1; --k) s += buffer[k - 1];
  return s;
}

}  // namespace

Probabilities taylor_series_p(double a, double x, double front, double tau) noexcept {
  FirstTerms buffer;  // only the entries fill_first_terms writes are read
  double b = a + 1.0;
  double t = x / b;
  const std::size_t n = fill_first_terms(
      buffer, t,
      [&](double prev) {
        b = b + 1.0;
        return prev * (x / b);
      },
      [](double v) { return v; });
  double s = t;
  do {
    b = b + 1.0;
    t = t * (x / b);
    s = s + t;
  } while (t > tau / 2.0);
  s = add_first_terms(buffer, n, s);
  const double p = (front / a) * (s + 1.0);
  return {p, complement(p)};
}

Probabilities continued_fraction_q(double a, double x, double front, double tau,
                                   double eps) noexcept {
  const double tau_cf = 5.0 * eps > tau ? 5.0 * eps : tau;
  double a1 = 1.0;
  double a2 = 1.0;
  double b1 = x;
  double b2 = (1.0 - a) + x;
  double j = 1.0;
  double f2 = 0.0;
  double f1 = 0.0;
  do {
    a1 = x * a2 + j * a1;
    b1 = x * b2 + j * b1;
    f1 = a1 / b1;
    j = j + 1.0;
    const double d = j - a;
    a2 = a1 + d * a2;
    b2 = b1 + d * b2;
    f2 = a2 / b2;
  } while (std::fabs(f2 - f1) >= tau_cf * f2);
  const double q = front * f2;
  return {complement(q), q};
}

Probabilities asymptotic_series_q(double a, double x, double front, double tau) noexcept {
  FirstTerms buffer;  // only the entries fill_first_terms writes are read
  double b = a - 1.0;
  double t = b / x;
  const std::size_t n = fill_first_terms(
      buffer, t,
      [&](double prev) {
        b = b - 1.0;
        return prev * (b / x);
      },
      [](double v) { return std::fabs(v); });
  double s = t;
  while (std::fabs(t) > tau) {
    b = b - 1.0;
    t = t * (b / x);
    s = s + t;
  }
  s = add_first_terms(buffer, n, s);
  const double q = (front / x) * (s + 1.0);
  return {complement(q), q};
}

}  // namespace dravic
