// The C++ interface's batches: every row bit-identical to the single call,
// whatever the thread count; scalars broadcast; columns whose lengths
// disagree write nothing. The outputs of plain doubles: each row the one
// quantity of the single call, NaN where it is not solved; columns and
// outputs from any contiguous range.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using dravic::Tail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares representations rather than values, so a NaN matches a NaN with the same bits, which ==
// would reject, and 0.0 does not match -0.0. Refused rows can therefore go through the same check
// as solved ones.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The refusal status is compared too, so a batch row refused for a different argument than the
// single call fails even though both outcomes say refused.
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
// Comparing the evaluation count ties a batch row to the same amount of search work as the single
// call. A search started from a neighbouring row's answer could reach the same value and still
// fail here.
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
  // 97 is prime, so the rows never divide evenly among several threads: three threads leave one
  // row over after 32 each.
  for (int i = 0; i < 97; ++i) {
    const double t = static_cast<double>(i);
    // x climbs from 1e-3 at row 0 to 10^2.76, about 575, at row 96.
    c.x.push_back(std::pow(10.0, -3.0 + 0.06 * t));
    // The targets fall from 0.9 to about 5.7e-20, so the inverses meet both ordinary and far-tail
    // probabilities.
    c.prob.push_back(std::pow(10.0, -0.2 * t) * 0.9);
    // The wrap keeps df in [0.5, 40.5), positive on every row before the refusals are planted: row
    // 6 gives 43.8, which wraps to 3.8 and becomes 4.3.
    c.df.push_back(0.5 + std::fmod(7.3 * t, 40.0));
    // nonc stays in [0, 60) and is exactly 0 at row 0, which brings in the central case.
    c.nonc.push_back(std::fmod(3.1 * t, 60.0));
  }
  // The three bad values sit on different rows, so each is met alone. A routine sees only those in
  // the columns it takes: quantile never reads x, find_df never reads df, and the tails and
  // densities never read prob.
  c.x[5] = kNaN;
  c.df[11] = -1.0;
  c.prob[17] = 2.0;
  return c;
}

// 200 asks for more threads than there are rows.
const unsigned kThreadCounts[] = {1, 3, 0, 200};

TEST(InterfaceBatch, ValuesMatchSingleCallsOnEveryThreadCount) {
  const Columns c = make_columns();
  const std::size_t n = c.x.size();
  for (unsigned threads : kThreadCounts) {
    // The outputs are sized before the call because their length is part of the shape check; the
    // batch fills existing elements.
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
      // Each inverse takes the target and the two columns it does not solve for. The targets are
      // not computed from x, df and nonc, so a row need not have a solution; what must agree is
      // the whole result, solved or not.
      std::vector<dravic::Inverse> qx(n), qdf(n), qn(n);
      ASSERT_TRUE(dravic::quantile(c.prob, c.df, c.nonc, qx, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_df(c.prob, c.x, c.nonc, qdf, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_nonc(c.prob, c.x, c.df, qn, tail, threads).shapes_agree);
      for (std::size_t i = 0; i < n; ++i) {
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
  // The scalars 3.0 and 4.5 serve as df and nonc on all four rows, and the row count comes from x.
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
  // A density is never negative, so a surviving -7.0 shows that the row was not written. The
  // output has the length of x, which leaves df as the only column that disagrees.
  std::vector<dravic::Value> out(3, dravic::Value{-7.0, dravic::Outcome::undefined, {}});
  const dravic::BatchResult r = dravic::density(x, df, 0.0, out);
  EXPECT_FALSE(r.shapes_agree);
  EXPECT_EQ(r.rows, 0u);
  for (const dravic::Value& v : out) EXPECT_EQ(v.value, -7.0);  // exact: untouched
  // An empty column is an array of length 0, not a scalar, whatever its
  // pointer.
  const std::vector<double> empty;
  EXPECT_FALSE(dravic::density(x, empty, 0.0, out).shapes_agree);
  std::vector<dravic::Value> none;
  // Zero rows is a valid shape: the empty column and the empty output agree, and the scalars
  // impose no length.
  EXPECT_TRUE(dravic::density(empty, 3.0, 0.0, none).shapes_agree);
}

// The one quantity a plain output holds: its bits where the call solved, NaN
// otherwise.
bool holds(double plain, double value, dravic::Outcome outcome) {
  // Any NaN will do for an unsolved row, whatever its payload; only solved rows are held to the
  // exact bits.
  if (outcome != dravic::Outcome::solved) return std::isnan(plain);
  return same_bits(plain, value);
}

TEST(InterfaceBatch, PlainOutputsHoldOneQuantityOfEachRow) {
  const Columns c = make_columns();
  const std::size_t n = c.x.size();
  for (unsigned threads : {1u, 3u}) {
    for (Tail tail : {Tail::lower, Tail::upper}) {
      const bool upper = tail == Tail::upper;
      std::vector<double> t(n), l(n), f(n), lf(n), qx(n), qdf(n), qn(n);
      ASSERT_TRUE(dravic::tails(c.x, c.df, c.nonc, t, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::log_tails(c.x, c.df, c.nonc, l, tail, threads).shapes_agree);
      // The densities take no tail, so both passes of the tail loop expect the same values from
      // them.
      ASSERT_TRUE(dravic::density(c.x, c.df, c.nonc, f, threads).shapes_agree);
      ASSERT_TRUE(dravic::log_density(c.x, c.df, c.nonc, lf, threads).shapes_agree);
      ASSERT_TRUE(dravic::quantile(c.prob, c.df, c.nonc, qx, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_df(c.prob, c.x, c.nonc, qdf, tail, threads).shapes_agree);
      ASSERT_TRUE(dravic::find_nonc(c.prob, c.x, c.df, qn, tail, threads).shapes_agree);
      std::size_t unsolved = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const dravic::NoncentralChiSquare d{c.df[i], c.nonc[i]};
        const dravic::Tails ti = dravic::tails(d, c.x[i]);
        const dravic::LogTails li = dravic::log_tails(d, c.x[i]);
        const dravic::Value fi = dravic::density(d, c.x[i]), lfi = dravic::log_density(d, c.x[i]);
        EXPECT_TRUE(holds(t[i], upper ? ti.q : ti.p, ti.outcome)) << "row " << i;
        EXPECT_TRUE(holds(l[i], upper ? li.log_q : li.log_p, li.outcome)) << "row " << i;
        EXPECT_TRUE(holds(f[i], fi.value, fi.outcome)) << "row " << i;
        EXPECT_TRUE(holds(lf[i], lfi.value, lfi.outcome)) << "row " << i;
        const dravic::Inverse inverses[] = {dravic::quantile(d, c.prob[i], tail),
                                            dravic::find_df(c.prob[i], c.x[i], c.nonc[i], tail),
                                            dravic::find_nonc(c.prob[i], c.x[i], c.df[i], tail)};
        // The order must follow that of the inverses above, since the loop pairs the two arrays by
        // index.
        const double plain[] = {qx[i], qdf[i], qn[i]};
        for (int k = 0; k < 3; ++k) {
          EXPECT_TRUE(holds(plain[k], inverses[k].value, inverses[k].outcome))
              << "row " << i << " inverse " << k;
          unsolved += inverses[k].outcome == dravic::Outcome::solved ? 0 : 1;
        }
      }
      // The rows include refusals and searches without a solution, whose
      // Inverse value is a number: the plain output must not pass it on.
      EXPECT_GE(unsolved, 6u);
    }
  }
}

TEST(InterfaceBatch, ContiguousRangesServeAsColumnsAndOutputs) {
  const double x[4] = {0.5, 2.0, 8.0, 30.0};
  const std::array<double, 4> df = {1.0, 3.0, 5.0, 7.0};
  std::array<double, 4> out{};
  dravic::Tails both[4];
  // The element type of the output selects the form: doubles receive the one tail asked for, while
  // Tails elements receive both and need no tail argument.
  ASSERT_TRUE(dravic::tails(x, df, 2.0, out, Tail::upper).shapes_agree);
  ASSERT_TRUE(dravic::tails(x, df, 2.0, both).shapes_agree);
  for (std::size_t i = 0; i < 4; ++i) {
    const dravic::Tails single = dravic::tails({df[i], 2.0}, x[i]);
    EXPECT_TRUE(same_bits(out[i], single.q)) << "row " << i;
    EXPECT_TRUE(same(both[i], single)) << "row " << i;
  }
  // A C array of 3 against columns of 4: nothing written.
  double short_out[3] = {-7.0, -7.0, -7.0};
  // The output's length counts in the shape check just as a column's does.
  EXPECT_FALSE(dravic::density(x, df, 2.0, short_out).shapes_agree);
  for (double v : short_out) EXPECT_EQ(v, -7.0);  // exact: untouched
}

}  // namespace
