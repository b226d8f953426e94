// Compiled, not run, at each language standard with every warning as an
// error: the public header, and what users write with it (contiguous ranges
// as columns and outputs, std::span from C++20, the plain-double batches).
#include <dravic/ncx2.hpp>

#include <array>
#include <vector>
#if defined(__cpp_lib_span)
#include <span>
#endif

int check() {
  const dravic::NoncentralChiSquare dist{3.0, 2.0};
  std::vector<double> x{1.0, 2.0};
  std::array<double, 2> q{};
  double prob[2] = {0.25, 0.75};
  std::vector<dravic::Tails> both(2);
  int failures = 0;
  failures += dravic::tails(x, 3.0, 2.0, both).shapes_agree ? 0 : 1;
  failures += dravic::tails(x, dist.df, dist.nonc, q, dravic::Tail::upper).shapes_agree ? 0 : 1;
  failures += dravic::quantile(prob, 3.0, 2.0, q).shapes_agree ? 0 : 1;
#if defined(__cpp_lib_span)
  const std::span<const double> xs(x);
  const std::span<double> out(q);
  failures += dravic::density(xs, 3.0, std::span<const double, 2>(prob), out).shapes_agree ? 0 : 1;
#endif
  failures += dravic::mode(dist).outcome == dravic::Outcome::solved ? 0 : 1;
  failures += dravic::message(dravic::skewness({-1.0, 0.0}).refusal)[0] == 'd' ? 0 : 1;
  return failures + (DRAVIC_VERSION >= 10000 ? 0 : 1);
}
