// The batches: the single-call functions over columns of inputs, scalars
// broadcast, the rows split among threads.
//
// Rows are split into contiguous parts of nearly equal length, one per
// thread; each row is computed by the very single call, so its bits do not
// depend on which thread computed it or how many there were, and each
// thread writes only its own part of the output. The threads share no
// mutable data and take no lock. threads = 0 asks for the hardware's thread
// count (1 where it is unknown); more threads than rows are not started. A
// thread that cannot be started (the system refuses it) leaves its part to
// the calling thread, so every row is written whatever happens.
//
// The outputs of plain doubles take one quantity of the same single call
// (p or q, ln p or ln q, the density, an inverse's value), NaN where its
// outcome is not solved.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "dravic/ncx2.hpp"

namespace dravic {
namespace {

// The common length of the columns and the output, or nothing where a
// column that is not a scalar disagrees with the output.
bool shapes_agree(std::size_t rows, const Column& a, const Column& b, const Column& c) noexcept {
  for (const Column* col : {&a, &b, &c}) {
    if (!col->is_scalar() && col->size() != rows) return false;
  }
  return true;
}

unsigned thread_count(unsigned requested, std::size_t rows) noexcept {
  unsigned n = requested;
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  if (rows < n) n = static_cast<unsigned>(std::max<std::size_t>(rows, 1));
  return n;
}

template <typename Row>
void run_parts(std::size_t rows, unsigned requested, const Row& row) noexcept {
  const unsigned n = thread_count(requested, rows);
  auto part = [&](unsigned k) {
    const std::size_t begin = rows * k / n;
    const std::size_t end = rows * (k + 1) / n;
    for (std::size_t i = begin; i < end; ++i) row(i);
  };
  if (n <= 1) {
    part(0);
    return;
  }
  // The workers' handles, from the free store without throwing (no room:
  // everything in the calling thread).
  const std::unique_ptr<std::thread[]> workers(new (std::nothrow) std::thread[n - 1]);
  if (!workers) {
    for (unsigned k = 0; k < n; ++k) part(k);
    return;
  }
  unsigned started = 0;
  for (; started + 1 < n; ++started) {
    try {
      workers[started] = std::thread(part, started + 1);
    } catch (const std::system_error&) {
      break;
    }
  }
  part(0);
  for (unsigned k = started + 1; k < n; ++k) part(k);
  for (unsigned k = 0; k < started; ++k) workers[k].join();
}

template <typename T, typename F>
BatchResult batch(const Column& a, const Column& b, const Column& c, Output<T> out,
                  unsigned threads, const F& single) noexcept {
  const std::size_t rows = out.size;
  if (!shapes_agree(rows, a, b, c)) return {false, 0};
  run_parts(rows, threads, [&](std::size_t i) { out.data[i] = single(a[i], b[i], c[i]); });
  return {true, rows};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The named tail of a solved result, NaN otherwise.
double named_tail(const Tails& t, Tail tail) noexcept {
  if (t.outcome != Outcome::solved) return kNaN;
  return tail == Tail::upper ? t.q : t.p;
}

double named_log_tail(const LogTails& t, Tail tail) noexcept {
  if (t.outcome != Outcome::solved) return kNaN;
  return tail == Tail::upper ? t.log_q : t.log_p;
}

double value_of(const Value& v) noexcept { return v.outcome == Outcome::solved ? v.value : kNaN; }

double value_of(const Inverse& v) noexcept { return v.outcome == Outcome::solved ? v.value : kNaN; }

}  // namespace

BatchResult tails(Column x, Column df, Column nonc, Output<Tails> out, unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return tails({dfi, nci}, xi);
  });
}

BatchResult log_tails(Column x, Column df, Column nonc, Output<LogTails> out,
                      unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return log_tails({dfi, nci}, xi);
  });
}

BatchResult density(Column x, Column df, Column nonc, Output<Value> out,
                    unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return density({dfi, nci}, xi);
  });
}

BatchResult log_density(Column x, Column df, Column nonc, Output<Value> out,
                        unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return log_density({dfi, nci}, xi);
  });
}

BatchResult quantile(Column prob, Column df, Column nonc, Output<Inverse> out, Tail tail,
                     unsigned threads) noexcept {
  return batch(prob, df, nonc, out, threads, [tail](double pi, double dfi, double nci) {
    return quantile({dfi, nci}, pi, tail);
  });
}

BatchResult find_df(Column prob, Column x, Column nonc, Output<Inverse> out, Tail tail,
                    unsigned threads) noexcept {
  return batch(prob, x, nonc, out, threads,
               [tail](double pi, double xi, double nci) { return find_df(pi, xi, nci, tail); });
}

BatchResult find_nonc(Column prob, Column x, Column df, Output<Inverse> out, Tail tail,
                      unsigned threads) noexcept {
  return batch(prob, x, df, out, threads,
               [tail](double pi, double xi, double dfi) { return find_nonc(pi, xi, dfi, tail); });
}

BatchResult tails(Column x, Column df, Column nonc, Output<double> out, Tail tail,
                  unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [tail](double xi, double dfi, double nci) {
    return named_tail(tails({dfi, nci}, xi), tail);
  });
}

BatchResult log_tails(Column x, Column df, Column nonc, Output<double> out, Tail tail,
                      unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [tail](double xi, double dfi, double nci) {
    return named_log_tail(log_tails({dfi, nci}, xi), tail);
  });
}

BatchResult density(Column x, Column df, Column nonc, Output<double> out,
                    unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return value_of(density({dfi, nci}, xi));
  });
}

BatchResult log_density(Column x, Column df, Column nonc, Output<double> out,
                        unsigned threads) noexcept {
  return batch(x, df, nonc, out, threads, [](double xi, double dfi, double nci) {
    return value_of(log_density({dfi, nci}, xi));
  });
}

BatchResult quantile(Column prob, Column df, Column nonc, Output<double> out, Tail tail,
                     unsigned threads) noexcept {
  return batch(prob, df, nonc, out, threads, [tail](double pi, double dfi, double nci) {
    return value_of(quantile({dfi, nci}, pi, tail));
  });
}

BatchResult find_df(Column prob, Column x, Column nonc, Output<double> out, Tail tail,
                    unsigned threads) noexcept {
  return batch(prob, x, nonc, out, threads, [tail](double pi, double xi, double nci) {
    return value_of(find_df(pi, xi, nci, tail));
  });
}

BatchResult find_nonc(Column prob, Column x, Column df, Output<double> out, Tail tail,
                      unsigned threads) noexcept {
  return batch(prob, x, df, out, threads, [tail](double pi, double xi, double dfi) {
    return value_of(find_nonc(pi, xi, dfi, tail));
  });
}

}  // namespace dravic
