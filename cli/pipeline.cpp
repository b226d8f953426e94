// The reader hands chunks to the workers through a queue; each finished
// chunk waits in a map under its sequence number until the writer, which
// takes them in order, reaches it. A chunk counts as in flight from its
// submission to its write, and the reader waits while the limit of
// kChunksPerJob chunks per worker is reached. A failed write stops
// everything: the reader's next submission returns false and the workers
// leave the chunks still queued.
#include "pipeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "tool.h"

namespace dravic_cli {
namespace {

// With 8 jobs, up to 32 chunks are in flight.
constexpr std::size_t kChunksPerJob = 4;

}  // namespace

Writer::Writer(int out, int err, int in, std::uint64_t lines_before, std::string prefix,
               bool progress)
    : out_(out),
      err_(err),
      progress_(progress),
      lines_before_(lines_before),
      prefix_(std::move(prefix)) {
  struct stat st {};
  // For a pipe, or when fstat fails, the total stays 0 and show_progress leaves out the time left.
  if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode)) total_bytes_ = static_cast<double>(st.st_size);
  start_ = std::chrono::steady_clock::now();
}

// Runs on the pipeline's writer thread. Only a failed write to out_ returns false, which makes the
// pipeline stop; failures on err_ are ignored.
bool Writer::emit(const Chunk& chunk) {
  if (!chunk.messages.empty()) {
    clear_progress();
    std::string text;
    for (const RowMessage& m : chunk.messages) {
      text += "dravic: " + prefix_ + "line " + std::to_string(lines_before_ + m.line + 1) + ": " +
              m.text + "\n";
    }
    (void)write_all(err_, text);
  }
  lines_before_ += chunk.lines;
  failed_rows_ = failed_rows_ || chunk.failed;
  const int e = write_all(out_, chunk.out);
  if (e != 0) {
    clear_progress();
    (void)write_all(err_, write_error(e));
    write_failed_ = true;
    return false;
  }
  rows_ += chunk.row_count;
  show_progress(chunk.bytes_end);
  return true;
}

void Writer::show_progress(std::uint64_t bytes_done) {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Silent for the first second, then at most four updates a second.
  if (elapsed < 1.0 || std::chrono::duration<double>(now - last_shown_).count() < 0.25) return;
  last_shown_ = now;
  char line[160];
  const double rate = static_cast<double>(rows_) / elapsed;
  const int n = std::snprintf(line, sizeof line, "\rdravic: %llu rows, %.0f rows/s",
                              static_cast<unsigned long long>(rows_), rate);
  if (total_bytes_ > 0 && bytes_done > 0 && n > 0 && n < static_cast<int>(sizeof line)) {
    // Assumes the rest goes at the average pace so far: 10 s for 25 of 100 bytes leaves 30 s. A
    // file that has grown past its starting size gives a negative value, shown as 0:00.
    const double left = elapsed * (total_bytes_ - static_cast<double>(bytes_done)) /
                        static_cast<double>(bytes_done);
    const long seconds = left > 0 ? static_cast<long>(left + 0.5) : 0;
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), ", %ld:%02ld left",
                  seconds / 60, seconds % 60);
  }
  (void)write_all(err_, std::string(line) + "\x1b[K");
  shown_ = true;
}

void Writer::clear_progress() {
  if (!shown_) return;
  (void)write_all(err_, "\r\x1b[K");
  shown_ = false;
}

Pipeline::Pipeline(Process process, Writer& writer, int jobs)
    : process_(std::move(process)),
      writer_(writer),
      limit_(kChunksPerJob * static_cast<std::size_t>(jobs)) {
  // The threads use the mutex and queues at once, so they start in the body, when all members are
  // constructed.
  for (int i = 0; i < jobs; ++i) workers_.emplace_back([this] { work(); });
  writer_thread_ = std::thread([this] { write(); });
}

// The caller numbers the chunks: seq must run 0, 1, 2 and so on without gaps or repeats, because
// write() waits for each number in turn.
bool Pipeline::submit(Chunk chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  space_.wait(lock, [this] { return in_flight_ < limit_ || stop_; });
  if (stop_) return false;
  ++in_flight_;
  ++submitted_;
  todo_.push_back(std::move(chunk));
  work_.notify_one();
  return true;
}

// Must be called once, after the last submit and before destruction, since destroying a joinable
// std::thread terminates the program.
void Pipeline::close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  work_.notify_all();
  // The writer may already have written every chunk and be waiting only for closed_.
  done_.notify_all();
  for (std::thread& t : workers_) t.join();
  writer_thread_.join();
}

void Pipeline::work() {
  for (;;) {
    Chunk chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return !todo_.empty() || closed_ || stop_; });
      // After close() the queue is still drained; after a failed write it is abandoned.
      if (stop_ || todo_.empty()) return;
      chunk = std::move(todo_.front());
      todo_.pop_front();
    }
    // Runs without the lock, so several workers call process_ at the same time.
    process_(chunk);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const std::uint64_t seq = chunk.seq;
      finished_.emplace(seq, std::move(chunk));
    }
    done_.notify_one();
  }
}

void Pipeline::write() {
  for (std::uint64_t next = 0;; ++next) {
    Chunk chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // With 3 chunks submitted, the writer ends when next reaches 3 and closed_ is set.
      done_.wait(lock,
                 [&] { return finished_.count(next) != 0 || (closed_ && next == submitted_); });
      const auto it = finished_.find(next);
      if (it == finished_.end()) return;
      chunk = std::move(it->second);
      finished_.erase(it);
    }
    const bool ok = writer_.emit(chunk);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Counted down only after the write, so the limit also covers finished chunks waiting for
      // their turn.
      --in_flight_;
      if (!ok) stop_ = true;
    }
    if (!ok) {
      // Wakes idle workers and a reader blocked at the limit, which would otherwise sleep on.
      work_.notify_all();
      space_.notify_all();
      return;
    }
    space_.notify_one();
  }
}

}  // namespace dravic_cli
