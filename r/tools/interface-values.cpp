// The C++ interface's values at points read from standard input, for the R
// package's bit-identity check (r/tools/check-interface.R): each input line
// holds x, df, nonc and a probability p (any strtod form, hexadecimal
// included); each output line holds, in hexadecimal (%a), p and q, ln p and
// ln q, the density and its log at x, the quantile at p as a lower and as
// an upper tail, df and nonc from p as a lower tail; NaN where the outcome
// is not solved. Linked with the very objects the package's shared object
// is made of (see .ci/r.sh).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dravic/ncx2.hpp"

namespace {

void put(double v, bool solved) {
  if (!solved || std::isnan(v)) {
    std::fputs(" NaN", stdout);
  } else {
    std::printf(" %a", v);
  }
}

bool ok(dravic::Outcome o) { return o == dravic::Outcome::solved; }

}  // namespace

int main() {
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char* at = line;
    double v[4];
    for (double& value : v) value = std::strtod(at, &at);
    const double x = v[0], df = v[1], nonc = v[2], p = v[3];
    const dravic::NoncentralChiSquare d{df, nonc};
    const dravic::Tails t = dravic::tails(d, x);
    const dravic::LogTails l = dravic::log_tails(d, x);
    const dravic::Value f = dravic::density(d, x);
    const dravic::Value lf = dravic::log_density(d, x);
    const dravic::Inverse ql = dravic::quantile(d, p, dravic::Tail::lower);
    const dravic::Inverse qu = dravic::quantile(d, p, dravic::Tail::upper);
    const dravic::Inverse fd = dravic::find_df(p, x, nonc, dravic::Tail::lower);
    const dravic::Inverse fn = dravic::find_nonc(p, x, df, dravic::Tail::lower);
    put(t.p, ok(t.outcome));
    put(t.q, ok(t.outcome));
    put(l.log_p, ok(l.outcome));
    put(l.log_q, ok(l.outcome));
    put(f.value, ok(f.outcome));
    put(lf.value, ok(lf.outcome));
    put(ql.value, ok(ql.outcome));
    put(qu.value, ok(qu.outcome));
    put(fd.value, ok(fd.outcome));
    put(fn.value, ok(fn.outcome));
    std::fputc('\n', stdout);
  }
  return 0;
}
