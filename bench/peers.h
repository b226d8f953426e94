// The peers the benchmarks and the accuracy report compare dravic with, each
// behind one small function so that every workload calls every
// implementation the same way.
//
// Peers, all used through their public interfaces only:
//   - Boost.Math with its default policy, which carries double arguments in
//     extended precision internally;
//   - Boost.Math with promote_double<false>, its double-precision speed;
//   - R's standalone math library (Rmath, MATHLIB_STANDALONE).
// Boost's default policy reports failures by throwing; a throw is caught
// here and becomes NaN, so a failed evaluation counts as an error in the
// accuracy report instead of ending the run. The double-precision policy
// below is the same apart from the promotion.
//
// DRAVIC_BENCH_HAVE_BOOST and DRAVIC_BENCH_HAVE_RMATH are set by the build
// when the peer is installed; without them the peer's functions are absent
// and the harness leaves that peer out.
#ifndef DRAVIC_BENCH_PEERS_H
#define DRAVIC_BENCH_PEERS_H

#include <limits>

#if DRAVIC_BENCH_HAVE_BOOST
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#endif

#if DRAVIC_BENCH_HAVE_RMATH
#define MATHLIB_STANDALONE 1
#include <Rmath.h>
// Rmath.h defines function-like macros with common names; the harness uses
// none of them.
#undef beta
#undef trunc
#endif

namespace bench {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

#if DRAVIC_BENCH_HAVE_BOOST
using BoostDefault = boost::math::policies::policy<>;
using BoostDouble = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

template <class Policy>
using NoncentralChiSquared = boost::math::non_central_chi_squared_distribution<double, Policy>;

template <class Policy>
double boost_nc_cdf(double x, double df, double nonc) {
  try {
    return boost::math::cdf(NoncentralChiSquared<Policy>(df, nonc), x);
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_ccdf(double x, double df, double nonc) {
  try {
    return boost::math::cdf(boost::math::complement(NoncentralChiSquared<Policy>(df, nonc), x));
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_quantile(double p, double df, double nonc) {
  try {
    return boost::math::quantile(NoncentralChiSquared<Policy>(df, nonc), p);
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_find_df(double p, double x, double nonc) {
  try {
    return NoncentralChiSquared<Policy>::find_degrees_of_freedom(nonc, x, p);
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_find_nonc(double p, double x, double df) {
  try {
    return NoncentralChiSquared<Policy>::find_non_centrality(df, x, p);
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_pdf(double x, double df, double nonc) {
  try {
    return boost::math::pdf(NoncentralChiSquared<Policy>(df, nonc), x);
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_upper_quantile(double q, double df, double nonc) {
  try {
    return boost::math::quantile(
        boost::math::complement(NoncentralChiSquared<Policy>(df, nonc), q));
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_find_df_upper(double q, double x, double nonc) {
  try {
    return NoncentralChiSquared<Policy>::find_degrees_of_freedom(
        boost::math::complement(nonc, x, q));
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_nc_find_nonc_upper(double q, double x, double df) {
  try {
    return NoncentralChiSquared<Policy>::find_non_centrality(boost::math::complement(df, x, q));
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_gamma_p(double a, double x) {
  try {
    return boost::math::gamma_p(a, x, Policy());
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_gamma_q(double a, double x) {
  try {
    return boost::math::gamma_q(a, x, Policy());
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_erf(double x) {
  try {
    return boost::math::erf(x, Policy());
  } catch (...) {
    return kNaN;
  }
}

template <class Policy>
double boost_erfc(double x) {
  try {
    return boost::math::erfc(x, Policy());
  } catch (...) {
    return kNaN;
  }
}

// Boost has no scaled complement; exp(x^2) erfc(x) is what a user writes.
template <class Policy>
double boost_erfc_scaled(double x) {
  try {
    return boost::math::erfc(x, Policy()) * std::exp(x * x);
  } catch (...) {
    return kNaN;
  }
}
#endif

#if DRAVIC_BENCH_HAVE_RMATH
inline double rmath_nc_cdf(double x, double df, double nonc) { return pnchisq(x, df, nonc, 1, 0); }
inline double rmath_nc_ccdf(double x, double df, double nonc) { return pnchisq(x, df, nonc, 0, 0); }
inline double rmath_nc_quantile(double p, double df, double nonc) {
  return qnchisq(p, df, nonc, 1, 0);
}
inline double rmath_gamma_p(double a, double x) { return pgamma(x, a, 1.0, 1, 0); }
inline double rmath_gamma_q(double a, double x) { return pgamma(x, a, 1.0, 0, 0); }
#endif

}  // namespace bench

#endif
