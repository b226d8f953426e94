// The C++ interface's batches: every row bit-identical to the single call,
// whatever the thread count; scalars broadcast; columns whose lengths
// disagree write nothing.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using dravic::Tail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares representations instead of using ==, because refused rows may hold NaN, which never
// equals itself; it also tells -0.0 from 0.0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Doubles go through same_bits, while the outcome and the refusal status are compared as plain
// values, so a refused row has to be refused for the same status in the batch and in the single
// call.
bool same(const dravic::Tails& a, const dravic::Tails& b) {
  return same_bits(a.p, b.p) && same_bits(a.q, b.q) && a.outcome == b.outcome &&
         a.refusal.status == b.refusal.status;
}
bool same(const dravic::LogTails& a, const dravic::LogTails& b) {
  return same_bits(a.log_p, b.log_p) && same_bits(a.log_q, b.log_q) && a.outcome == b.outcome;
}
bool same(const dravic::Value& a, const dravic::Value& b) {
  return same_bits(a.value, b.value) && a.outcome == b.outcome;
}
// Equal evaluation counts are required as well, so a batch row that reached the same root with a
// different amount of work still fails.
bool same(const dravic::Inverse& a, const dravic::Inverse& b) {
  return same_bits(a.value, b.value) && same_bits(a.error_bound, b.error_bound) &&
         a.outcome == b.outcome && a.evaluations == b.evaluations;
}

// Rows over several decades, with refusals (NaN, a negative df) among them.
struct Columns {
  std::vector<double> x, prob, df, nonc;
};
Columns make_columns() {
  Columns c;
  for (int i = 0; i < 97; ++i) {
    const double t = static_cast<double>(i);
    // x runs from 1e-3 at row 0 to 10^2.76, about 575, at row 96.
    c.x.push_back(std::pow(10.0, -3.0 + 0.06 * t));
    // Falls from 0.9 to about 5.7e-20, so the inverses also meet very small tail probabilities.
    c.prob.push_back(std::pow(10.0, -0.2 * t) * 0.9);
    // fmod wraps the steps into [0.5, 40.5): row 5 gives 37, row 6 gives 43.8 - 40 + 0.5 = 4.3.
    c.df.push_back(0.5 + std::fmod(7.3 * t, 40.0));
    // Row 0 has noncentrality exactly 0, and row 20 wraps from 62 to 2.
    c.nonc.push_back(std::fmod(3.1 * t, 60.0));
  }
  // Each bad value sits in its own row, so the other arguments there stay ordinary. A function
  // that does not take the altered column computes that row normally: quantile ignores x[5],
  // find_df ignores df[11].
  c.x[5] = kNaN;
  c.df[11] = -1.0;
  c.prob[17] = 2.0;
  return c;
}

// The 97 rows do not divide evenly by 3, and 200 asks for more threads than there are rows.
const unsigned kThreadCounts[] = {1, 3, 0, 200};

TEST(InterfaceBatch, ValuesMatchSingleCallsOnEveryThreadCount) {
  const Columns c = make_columns();
  const std::size_t n = c.x.size();
  for (unsigned threads : kThreadCounts) {
    // Outputs are sized before the call and created anew for each thread count, so results from an
    // earlier count cannot stand in for a row left unwritten.
    std::vector<dravic::Tails> t(n);
    std::vector<dravic::LogTails> l(n);
    std::vector<dravic::Value> f(n), lf(n);
    ASSERT_TRUE(dravic::tails(c.x, c.df, c.nonc, t, threads).shapes_agree);
    ASSERT_TRUE(dravic::log_tails(c.x, c.df, c.nonc, l, threads).shapes_agree);
    ASSERT_TRUE(dravic::density(c.x, c.df, c.nonc, f, threads).shapes_agree);
    ASSERT_TRUE(dravic::log_density(c.x, c.df, c.nonc, lf, threads).shapes_agree);
    for (std::size_t i = 0; i < n; ++i) {
      const dravic::NoncentralChiSquare d{c.df[i], c.nonc[i]};
      EXPECT_TRUE(same(t[i], dravic::tails(d, c.x[i]))) << "row " << i << " threads " << threads;
      EXPECT_TRUE(same(l[i], dravic::log_tails(d, c.x[i]))) << "row " << i;
      EXPECT_TRUE(same(f[i], dravic::density(d, c.x[i]))) << "row " << i;
      EXPECT_TRUE(same(lf[i], dravic::log_density(d, c.x[i]))) << "row " << i;
    }
  }
}

TEST(InterfaceBatch, InversesMatchSingleCallsOnEveryThreadCount) {
  const Columns c = make_columns();
  const std::size_t n = c.x.size();
  for (unsigned threads : kThreadCounts) {
    for (Tail tail : {Tail::lower, Tail::upper}) {
      std::vector<dravic::Inverse> qx(n), qdf(n), qn(n);
      ASSERT_TRUE(dravic::quantile(c.prob, c.df, c.nonc, qx, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_df(c.prob, c.x, c.nonc, qdf, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_nonc(c.prob, c.x, c.df, qn, tail, threads).shapes_agree);
      for (std::size_t i = 0; i < n; ++i) {
        // The single call takes df and nonc braced together ahead of the probability, whereas the
        // batch takes the probability column first.
        EXPECT_TRUE(same(qx[i], dravic::quantile({c.df[i], c.nonc[i]}, c.prob[i], tail)))
            << "row " << i << " threads " << threads;
        EXPECT_TRUE(same(qdf[i], dravic::find_df(c.prob[i], c.x[i], c.nonc[i], tail)))
            << "row " << i;
        EXPECT_TRUE(same(qn[i], dravic::find_nonc(c.prob[i], c.x[i], c.df[i], tail)))
            << "row " << i;
      }
    }
  }
}

TEST(InterfaceBatch, ScalarsBroadcast) {
  const std::vector<double> x = {0.5, 2.0, 8.0, 30.0};
  std::vector<dravic::Tails> out(x.size());
  // 3.0 is the df and 4.5 the noncentrality for all four rows, matching {3.0, 4.5} in the single
  // calls below.
  const dravic::BatchResult r = dravic::tails(x, 3.0, 4.5, out, 2);
  ASSERT_TRUE(r.shapes_agree);
  EXPECT_EQ(r.rows, x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_TRUE(same(out[i], dravic::tails({3.0, 4.5}, x[i])));
  }
}

TEST(InterfaceBatch, DisagreeingLengthsWriteNothing) {
  const std::vector<double> x = {1.0, 2.0, 3.0};
  const std::vector<double> df = {1.0, 2.0};
  // The prefill of -7.0 cannot be mistaken for a density, which is never negative.
  std::vector<dravic::Value> out(3, dravic::Value{-7.0, dravic::Outcome::undefined, {}});
  const dravic::BatchResult r = dravic::density(x, df, 0.0, out);
  EXPECT_FALSE(r.shapes_agree);
  EXPECT_EQ(r.rows, 0u);
  for (const dravic::Value& v : out) EXPECT_EQ(v.value, -7.0);  // exact: untouched
}

}  // namespace
