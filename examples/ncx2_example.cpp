// The C++ interface: an upper-tail quantile from q itself, its error bound,
// and the tails back at it on the log scale.
//   ncx2_example Q DF NONC
#include <dravic/ncx2.hpp>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ncx2_example Q DF NONC\n");
    return 2;
  }
  const double q = std::strtod(argv[1], nullptr);
  const dravic::NoncentralChiSquare dist{std::strtod(argv[2], nullptr),
                                         std::strtod(argv[3], nullptr)};
  const dravic::Inverse x = dravic::quantile(dist, q, dravic::Tail::upper);
  if (x.outcome != dravic::Outcome::solved) {
    std::fprintf(stderr, "no quantile (outcome %d, status %d)\n", static_cast<int>(x.outcome),
                 x.refusal.status);
    return 1;
  }
  const dravic::LogTails back = dravic::log_tails(dist, x.value);
  std::printf("x = %.15g (error bound %.2g, %d evaluations)\n", x.value, x.error_bound,
              x.evaluations);
  std::printf("log q at x = %.15g\n", back.log_q);
  return 0;
}
