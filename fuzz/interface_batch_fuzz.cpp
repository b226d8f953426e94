// Fuzz target: the C++ interface's batches, with random shapes.
//
// The input picks a batch function (struct or plain-double output), a row
// count (0 to 24; 6 for the inverses, whose rows each run a search), for each
// of the three columns a scalar or an array whose length is the row count or,
// now and then, one more or one less, a thread count (0 to 4; 0 is the
// hardware's), and then the values. Checks:
//   - shapes_agree exactly when every array column has the output's length,
//     and then rows is that length; otherwise rows is 0 and no element of the
//     output (prefilled with a sentinel) is written;
//   - where the shapes agree, each row is bit for bit the single call (a
//     plain output its one quantity, NaN where that call did not solve);
//     whatever the thread count.
#include <dravic/ncx2.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using dravic::Outcome;
using dravic::Tail;
using dravic_fuzz::kSentinel;
using dravic_fuzz::same_bits;

// Keeps the generated values beside the shape flag, so the same data feeds both sides of the
// comparison: column() hands it to the batch, at() reads it back row by row for the single calls.
// The flag is needed because size alone is ambiguous: one value may be a scalar or an array of
// length 1.
struct InputColumn {
  bool scalar;
  std::vector<double> values;  // one value for a scalar
  dravic::Column column() const {
    // The array's own length is passed even when it differs from the output's, since detecting
    // that mismatch is the batch's job.
    return scalar ? dravic::Column(values[0]) : dravic::Column(values.data(), values.size());
  }
  // For an array, i must be below values.size(); run() ensures this by calling at() only once all
  // three columns agree with the row count.
  double at(std::size_t i) const { return scalar ? values[0] : values[i]; }
};

InputColumn read_column(dravic_fuzz::FuzzInput& in, std::size_t rows) {
  // One byte settles the shape: below 0x60 a scalar, 0x60 to 0xef an array of exactly rows values,
  // 0xf0 to 0xf7 one fewer, 0xf8 to 0xff one more. With rows = 5, byte 0x80 gives 5 values, 0xf3
  // gives 4 and 0xff gives 6.
  const std::uint8_t shape = in.byte();
  InputColumn c{shape < 0x60, {}};
  std::size_t n = 1;
  if (!c.scalar) {
    n = rows;
    if (shape >= 0xf8) n = rows + 1;
    // Without the rows > 0 test, rows - 1 would wrap to the largest size_t and the loop below
    // would try to read that many values. With no rows, such a byte leaves a matching empty array.
    if (shape >= 0xf0 && shape < 0xf8 && rows > 0) n = rows - 1;
  }
  for (std::size_t i = 0; i < n; ++i) c.values.push_back(in.real());
  return c;
}

// A scalar fits any row count, zero included, but an array of one value does not stretch: with
// rows = 2 and shape byte 0xf0 the column holds one value and still disagrees.
bool agrees(const InputColumn& c, std::size_t rows) { return c.scalar || c.values.size() == rows; }

// The plain quantity of a single call.
double plain(const dravic::Tails& t, Tail tail) {
  // A plain double has no room for an outcome, so every unsolved result, refused or otherwise, is
  // expected as NaN whatever the struct's own values are.
  if (t.outcome != Outcome::solved) return NAN;
  return tail == Tail::upper ? t.q : t.p;
}
double plain(const dravic::LogTails& t, Tail tail) {
  if (t.outcome != Outcome::solved) return NAN;
  return tail == Tail::upper ? t.log_q : t.log_p;
}
// These results hold a single quantity, so no tail is needed here; for an inverse the tail has
// already gone into the call itself.
double plain(const dravic::Value& v) { return v.outcome == Outcome::solved ? v.value : NAN; }
double plain(const dravic::Inverse& v) { return v.outcome == Outcome::solved ? v.value : NAN; }

// Values are compared by their bits rather than with ==, under which a NaN would never match
// itself and 0.0 would match -0.0.
bool same(const dravic::Tails& a, const dravic::Tails& b) {
  return same_bits(a.p, b.p) && same_bits(a.q, b.q) && a.outcome == b.outcome &&
         a.refusal.status == b.refusal.status && same_bits(a.refusal.bound, b.refusal.bound);
}
bool same(const dravic::LogTails& a, const dravic::LogTails& b) {
  return same_bits(a.log_p, b.log_p) && same_bits(a.log_q, b.log_q) && a.outcome == b.outcome &&
         a.refusal.status == b.refusal.status;
}
bool same(const dravic::Value& a, const dravic::Value& b) {
  return same_bits(a.value, b.value) && a.outcome == b.outcome &&
         a.refusal.status == b.refusal.status;
}
// The evaluation count is compared too, so a batch row must take as many evaluations as the single
// call, not merely arrive at the same value.
bool same(const dravic::Inverse& a, const dravic::Inverse& b) {
  return same_bits(a.value, b.value) && same_bits(a.error_bound, b.error_bound) &&
         a.outcome == b.outcome && a.evaluations == b.evaluations &&
         a.refusal.status == b.refusal.status;
}
// NaN where NaN is expected (its payload is the batch's own).
bool same_plain(double got, double want) {
  // An expected NaN accepts any NaN; any other expected value, infinities and signed zeros
  // included, must match in every bit.
  return std::isnan(want) ? std::isnan(got) : same_bits(got, want);
}

// Left without a general definition: each output type given to run() needs its own specialization
// below, and a matching untouched() overload.
template <typename T>
T sentinel();
template <>
double sentinel<double>() {
  return kSentinel;
}
template <>
dravic::Tails sentinel<dravic::Tails>() {
  return {kSentinel, kSentinel, Outcome::undefined, {}};
}
template <>
dravic::LogTails sentinel<dravic::LogTails>() {
  return {kSentinel, kSentinel, Outcome::undefined, {}};
}
template <>
dravic::Value sentinel<dravic::Value>() {
  return {kSentinel, Outcome::undefined, {}};
}
template <>
dravic::Inverse sentinel<dravic::Inverse>() {
  // An evaluation count of -1 cannot be mistaken for a real search's, which is never negative.
  return {kSentinel, kSentinel, Outcome::undefined, {}, -1};
}

// The overloads let run() ask the same question of every output type; each looks at the first
// quantity, which sentinel() filled.
bool untouched(const double& v) { return same_bits(v, kSentinel); }
bool untouched(const dravic::Tails& v) { return same_bits(v.p, kSentinel); }
bool untouched(const dravic::LogTails& v) { return same_bits(v.log_p, kSentinel); }
bool untouched(const dravic::Value& v) { return same_bits(v.value, kSentinel); }
bool untouched(const dravic::Inverse& v) { return same_bits(v.value, kSentinel); }

// Runs one batch into an output of `rows` elements and checks it against
// `single` (row i's expected element, or a check of it).
template <typename T, typename Batch, typename Check>
void run(std::size_t rows, const InputColumn& a, const InputColumn& b, const InputColumn& c,
         unsigned threads, const char* what, const Batch& batch, const Check& check) {
  // The prefill also serves when shapes agree: a row the batch skipped would still hold the
  // sentinel and so fail the comparison with its single call.
  std::vector<T> out(rows, sentinel<T>());
  const dravic::BatchResult r =
      batch(a.column(), b.column(), c.column(), dravic::Output<T>(out), threads);
  // The output's length is the reference, not the longest column. For rows = 5 with a scalar, 5
  // values and 4 values, agree is false and the batch must report 0 rows. For rows = 0 the
  // reported count is 0 either way, so only shapes_agree tells the cases apart.
  const bool agree = agrees(a, rows) && agrees(b, rows) && agrees(c, rows);
  FUZZ_CHECK(r.shapes_agree == agree && r.rows == (agree ? rows : 0),
             "%s: %zu rows, columns of %zu, %zu, %zu: shapes_agree %d, rows %zu", what, rows,
             a.values.size(), b.values.size(), c.values.size(), r.shapes_agree, r.rows);
  for (std::size_t i = 0; i < rows; ++i) {
    if (!agree) {
      FUZZ_CHECK(untouched(out[i]), "%s: row %zu written although the shapes disagree", what, i);
      // Moving on here keeps at(i) from reading past the end of a column that is one value short.
      continue;
    }
    FUZZ_CHECK(check(out[i], a.at(i), b.at(i), c.at(i)),
               "%s: row %zu of %zu (threads %u) differs from the single call at %a, %a, %a", what,
               i, rows, threads, a.at(i), b.at(i), c.at(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  // Fourteen choices are seven functions times two output kinds: the remainder by 7 picks the
  // function, and values below 7 pick the struct output. For example, 11 gives 11 % 7 = 4, the
  // quantile, with plain output.
  const std::uint8_t which = static_cast<std::uint8_t>(in.byte() % 14);
  const bool inverse = (which % 7) >= 4;
  const std::size_t rows = in.byte() % (inverse ? 7u : 25u);
  const unsigned threads = in.byte() % 5u;
  // The tail byte is read even for functions that ignore it, so the columns start at the same
  // place in the input for every function.
  const Tail tail = (in.byte() & 1) != 0 ? Tail::upper : Tail::lower;
  // The columns are read in separate statements, which fixes their order in the input; swapping
  // them would change what a saved input means.
  const InputColumn a = read_column(in, rows);
  const InputColumn b = read_column(in, rows);
  const InputColumn c = read_column(in, rows);
  const bool struct_output = which < 7;

  // Each function: its batch call and its single call, side by side.
  switch (which % 7) {
    case 0:
      if (struct_output) {
        // The struct holds both tails, so no tail is passed and the generic lambda simply forwards
        // the columns, output and thread count.
        run<dravic::Tails>(
            rows, a, b, c, threads, "tails", [](auto... v) { return dravic::tails(v...); },
            [](const dravic::Tails& got, double x, double df, double nonc) {
              // Batch columns come as x, df, nonc, while the single call takes the distribution
              // {df, nonc} first and x last.
              return same(got, dravic::tails({df, nonc}, x));
            });
      } else {
        run<double>(
            rows, a, b, c, threads, "tails (plain)",
            [tail](auto x, auto df, auto nonc, auto out, unsigned t) {
              return dravic::tails(x, df, nonc, out, tail, t);
            },
            [tail](double got, double x, double df, double nonc) {
              // The single call computes both tails and plain() then picks one, whereas the batch
              // is told the tail up front; both must give the same bits.
              return same_plain(got, plain(dravic::tails({df, nonc}, x), tail));
            });
      }
      break;
    case 1:
      if (struct_output) {
        run<dravic::LogTails>(
            rows, a, b, c, threads, "log_tails", [](auto... v) { return dravic::log_tails(v...); },
            [](const dravic::LogTails& got, double x, double df, double nonc) {
              return same(got, dravic::log_tails({df, nonc}, x));
            });
      } else {
        run<double>(
            rows, a, b, c, threads, "log_tails (plain)",
            [tail](auto x, auto df, auto nonc, auto out, unsigned t) {
              return dravic::log_tails(x, df, nonc, out, tail, t);
            },
            [tail](double got, double x, double df, double nonc) {
              return same_plain(got, plain(dravic::log_tails({df, nonc}, x), tail));
            });
      }
      break;
    case 2:
      if (struct_output) {
        run<dravic::Value>(
            rows, a, b, c, threads, "density", [](auto... v) { return dravic::density(v...); },
            [](const dravic::Value& got, double x, double df, double nonc) {
              return same(got, dravic::density({df, nonc}, x));
            });
      } else {
        // A density has no tail, so the forwarding lambda has the same form as for the struct
        // output; the type of the output argument selects the overload.
        run<double>(
            rows, a, b, c, threads, "density (plain)",
            [](auto... v) { return dravic::density(v...); },
            [](double got, double x, double df, double nonc) {
              return same_plain(got, plain(dravic::density({df, nonc}, x)));
            });
      }
      break;
    case 3:
      if (struct_output) {
        run<dravic::Value>(
            rows, a, b, c, threads, "log_density",
            [](auto... v) { return dravic::log_density(v...); },
            [](const dravic::Value& got, double x, double df, double nonc) {
              return same(got, dravic::log_density({df, nonc}, x));
            });
      } else {
        run<double>(
            rows, a, b, c, threads, "log_density (plain)",
            [](auto... v) { return dravic::log_density(v...); },
            [](double got, double x, double df, double nonc) {
              return same_plain(got, plain(dravic::log_density({df, nonc}, x)));
            });
      }
      break;
    case 4: {
      // The generic parameters let this one lambda serve both Output<Inverse> and Output<double>,
      // so the two branches differ only in how a row is compared.
      const auto batch = [tail](auto p, auto df, auto nonc, auto out, unsigned t) {
        return dravic::quantile(p, df, nonc, out, tail, t);
      };
      const auto single = [tail](double p, double df, double nonc) {
        return dravic::quantile({df, nonc}, p, tail);
      };
      if (struct_output) {
        // Capturing single by reference is sound because run() finishes every check before it
        // returns. Here u, v, w are p, df, nonc.
        run<dravic::Inverse>(rows, a, b, c, threads, "quantile", batch,
                             [&](const dravic::Inverse& got, double u, double v, double w) {
                               return same(got, single(u, v, w));
                             });
      } else {
        run<double>(rows, a, b, c, threads, "quantile (plain)", batch,
                    [&](double got, double u, double v, double w) {
                      return same_plain(got, plain(single(u, v, w)));
                    });
      }
      break;
    }
    case 5: {
      // The second column is x here, not df, as df is the unknown; the single call takes its
      // arguments in the same order as the batch.
      const auto batch = [tail](auto p, auto x, auto nonc, auto out, unsigned t) {
        return dravic::find_df(p, x, nonc, out, tail, t);
      };
      const auto single = [tail](double p, double x, double nonc) {
        return dravic::find_df(p, x, nonc, tail);
      };
      if (struct_output) {
        run<dravic::Inverse>(rows, a, b, c, threads, "find_df", batch,
                             [&](const dravic::Inverse& got, double u, double v, double w) {
                               return same(got, single(u, v, w));
                             });
      } else {
        run<double>(rows, a, b, c, threads, "find_df (plain)", batch,
                    [&](double got, double u, double v, double w) {
                      return same_plain(got, plain(single(u, v, w)));
                    });
      }
      break;
    }
    // The remainder by 7 leaves only 6 for this branch. Its columns are p, x, df, with nonc the
    // unknown.
    default: {
      const auto batch = [tail](auto p, auto x, auto df, auto out, unsigned t) {
        return dravic::find_nonc(p, x, df, out, tail, t);
      };
      const auto single = [tail](double p, double x, double df) {
        return dravic::find_nonc(p, x, df, tail);
      };
      if (struct_output) {
        run<dravic::Inverse>(rows, a, b, c, threads, "find_nonc", batch,
                             [&](const dravic::Inverse& got, double u, double v, double w) {
                               return same(got, single(u, v, w));
                             });
      } else {
        run<double>(rows, a, b, c, threads, "find_nonc (plain)", batch,
                    [&](double got, double u, double v, double w) {
                      return same_plain(got, plain(single(u, v, w)));
                    });
      }
      break;
    }
  }
  // libFuzzer takes 0 as an accepted input, so inputs with disagreeing shapes may also enter the
  // corpus.
  return 0;
}
