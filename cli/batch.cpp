// The batch mode of the command-line tool: comma-separated rows on standard
// input, one result per row on standard output, in the order of the input.
//
// The first non-blank line names the columns (a UTF-8 byte-order mark
// before it is skipped): each a known quantity of the subcommand, in any
// order, each at most once, and none also given as an option. A known
// quantity that the header does not name comes from its option (--df 3,
// say), the same for every row. Every further non-blank line is a row. Its
// output line holds the row's own fields under the input columns, the
// result (p and q for `p`, the solved parameter otherwise), the library's
// status and an error column, empty for a good row. A refused or failed row
// has empty result fields; a malformed row (a malformed number, the wrong
// number of fields, a line longer than 64 KiB) has empty result and status
// fields, with as many of its fields as fit under the columns. Each such row
// is also reported on standard error with its line number.
//
// Rows are read in chunks that `jobs` worker threads compute while one
// writer thread writes the finished chunks in input order; at most a fixed
// number of chunks are in flight, so memory stays bounded however long the
// input. A chunk is handed on early when the input has no more data ready,
// so rows typed at a terminal are answered at once. The first failed write
// stops the run. When standard error is a terminal and the batch has run
// for a second, a progress line there shows the rows done, the rate and,
// for a regular file, the time left.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tool.h"

namespace dravic_cli {
namespace {

constexpr std::size_t kMaxLine = 65536;
constexpr std::size_t kEchoLimit = 40;
constexpr std::size_t kChunkRows = 256;
constexpr std::size_t kChunksPerJob = 4;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines of a file descriptor, read in blocks; a line longer than kMaxLine
// is read to its end but only its first kEchoLimit bytes are kept.
class LineReader {
 public:
  enum class Got { line, too_long, end, error };

  explicit LineReader(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next line without its newline (and a carriage return before it).
  // `before_wait` is called before a read that would block.
  Got next(std::string& line, const std::function<void()>& before_wait) {
    line.clear();
    bool too_long = false;
    bool any = false;
    for (;;) {
      if (begin_ == end_ && !fill(before_wait)) {
        if (error_ != 0) return Got::error;
        if (!any) return Got::end;
        break;  // a last line without a newline
      }
      any = true;
      const char* start = buffer_.data() + begin_;
      const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
      const std::size_t piece =
          newline != nullptr ? static_cast<std::size_t>(newline - start) : end_ - begin_;
      if (!too_long && line.size() + piece > kMaxLine) {
        too_long = true;
        if (line.size() < kEchoLimit) line.append(start, std::min(piece, kEchoLimit - line.size()));
        line.resize(std::min(line.size(), kEchoLimit));
      } else if (!too_long) {
        line.append(start, piece);
      }
      const std::size_t used = piece + (newline != nullptr ? 1 : 0);
      begin_ += used;
      consumed_ += used;
      if (newline != nullptr) break;
    }
    if (too_long) return Got::too_long;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Got::line;
  }

  int error() const { return error_; }
  std::uint64_t consumed() const { return consumed_; }

 private:
  bool fill(const std::function<void()>& before_wait) {
    if (eof_ || error_ != 0) return false;
    begin_ = end_ = 0;
    if (before_wait) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 0) == 0) before_wait();
    }
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = errno;
        return false;
      }
      if (n == 0) {
        eof_ = true;
        return false;
      }
      end_ = static_cast<std::size_t>(n);
      return true;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  int error_ = 0;
  std::uint64_t consumed_ = 0;
};

std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

void split(std::string_view line, std::vector<std::string_view>& fields) {
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
}

// A CSV field that holds free text: quoted when it needs to be.
std::string csv_text(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string quoted = "\"";
  for (char c : s) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string read_error(int error) {
  return std::string("dravic: cannot read standard input: ") + std::strerror(error) + "\n";
}

// A row of a chunk: its line number and where its text lies in the chunk's
// text.
struct Row {
  long line_number = 0;
  std::size_t begin = 0;
  std::size_t size = 0;
  bool too_long = false;
};

// Rows read together, computed together and written together. The rows'
// texts share one buffer, so a chunk costs a few allocations however many
// rows it holds.
struct Chunk {
  std::uint64_t seq = 0;
  std::uint64_t bytes_end = 0;  // input bytes consumed up to the chunk's last row
  std::string text;
  std::vector<Row> rows;
  std::size_t row_count = 0;
  std::string out;
  std::string err;
  bool failed = false;

  void add(long line_number, const std::string& line, bool too_long) {
    rows.push_back(Row{line_number, text.size(), line.size(), too_long});
    text += line;
  }
};

// What every row of a batch shares.
struct Job {
  BatchOptions options;
  std::vector<Quantity> columns;
  Parameters defaults;
};

void append_number(std::string& out, double v, int digits) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
  out.append(buffer, r.ptr);
}

void process_row(const Job& job, const Row& row, std::vector<std::string_view>& fields,
                 Chunk& chunk) {
  const std::size_t n = job.columns.size();
  const bool two_results = job.options.sought == Quantity::p;
  const std::string_view text = std::string_view(chunk.text).substr(row.begin, row.size);
  fields.clear();
  std::string error;
  std::optional<Outcome> outcome;
  if (row.too_long) {
    error = "line longer than " + std::to_string(kMaxLine) + " bytes: '" +
            quoted_prefix(text, kEchoLimit) + "...'";
  } else {
    split(text, fields);
    if (fields.size() != n) {
      error = std::to_string(fields.size()) + " fields, expected " + std::to_string(n) + ": '" +
              quoted_prefix(text, kEchoLimit) + "'";
    }
  }
  Parameters values = job.defaults;
  for (std::size_t i = 0; error.empty() && i < n; ++i) {
    const ParsedNumber v = parse_number(fields[i]);
    if (v.error == NumberError::malformed) {
      error = "malformed number '" + quoted_prefix(fields[i], kEchoLimit) + "' in column " +
              name_of(job.columns[i]);
    } else if (v.error == NumberError::out_of_range) {
      error = "number '" + quoted_prefix(fields[i], kEchoLimit) + "' in column " +
              name_of(job.columns[i]) + " is out of range";
    } else {
      parameter(values, job.columns[i]) = v.value;
    }
  }
  if (error.empty()) {
    outcome = solve(job.options.sought, values, job.options.precision);
    error = describe(job.options.sought, *outcome);
  }

  std::string& out = chunk.out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    if (i < fields.size()) out += fields[i];
  }
  out += ',';
  if (outcome && error.empty()) {
    if (two_results) {
      append_number(out, outcome->values.p, job.options.digits);
      out += ',';
      append_number(out, outcome->q, job.options.digits);
    } else {
      const int digits = std::min(job.options.digits, outcome->digits_right);
      append_number(out, parameter(outcome->values, job.options.sought), digits);
    }
  } else if (two_results) {
    out += ',';
  }
  out += ',';
  if (outcome) out += std::to_string(outcome->status);
  out += ',';
  out += csv_text(error);
  out += '\n';
  if (!error.empty()) {
    chunk.err += "dravic: line " + std::to_string(row.line_number) + ": " + error + "\n";
    chunk.failed = true;
  }
}

void process_chunk(const Job& job, Chunk& chunk) {
  std::vector<std::string_view> fields;
  chunk.out.reserve(chunk.text.size() + 48 * chunk.rows.size());
  for (const Row& row : chunk.rows) process_row(job, row, fields, chunk);
  chunk.row_count = chunk.rows.size();
  chunk.rows = {};
  chunk.text = {};
}

// Writes finished chunks in order, with the progress line.
class Writer {
 public:
  Writer(int out, int err, int in) : out_(out), err_(err) {
    progress_ = ::isatty(err) == 1;
    struct stat st {};
    if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode))
      total_bytes_ = static_cast<double>(st.st_size);
    start_ = std::chrono::steady_clock::now();
  }

  // Writes the chunk's messages and rows; false after a failed write.
  bool emit(const Chunk& chunk) {
    if (!chunk.err.empty()) {
      clear_progress();
      (void)write_all(err_, chunk.err);
    }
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

  void finish() { clear_progress(); }
  bool write_failed() const { return write_failed_; }
  bool failed_rows() const { return failed_rows_; }

 private:
  void show_progress(std::uint64_t bytes_done) {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 1.0 || std::chrono::duration<double>(now - last_shown_).count() < 0.25) return;
    last_shown_ = now;
    char line[160];
    const double rate = static_cast<double>(rows_) / elapsed;
    int n = std::snprintf(line, sizeof line, "\rdravic: %llu rows, %.0f rows/s",
                          static_cast<unsigned long long>(rows_), rate);
    if (total_bytes_ > 0 && bytes_done > 0 && n > 0 && n < static_cast<int>(sizeof line)) {
      const double left = elapsed * (total_bytes_ - static_cast<double>(bytes_done)) /
                          static_cast<double>(bytes_done);
      const long seconds = left > 0 ? static_cast<long>(left + 0.5) : 0;
      std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), ", %ld:%02ld left",
                    seconds / 60, seconds % 60);
    }
    (void)write_all(err_, std::string(line) + "\x1b[K");
    shown_ = true;
  }

  void clear_progress() {
    if (!shown_) return;
    (void)write_all(err_, "\r\x1b[K");
    shown_ = false;
  }

  int out_;
  int err_;
  bool progress_ = false;
  bool shown_ = false;
  bool write_failed_ = false;
  bool failed_rows_ = false;
  double total_bytes_ = 0;
  std::uint64_t rows_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_shown_{};
};

// The chunks between the reader, the workers and the writer.
class Pipeline {
 public:
  Pipeline(const Job& job, Writer& writer, int jobs)
      : job_(job), writer_(writer), limit_(kChunksPerJob * static_cast<std::size_t>(jobs)) {
    for (int i = 0; i < jobs; ++i) workers_.emplace_back([this] { work(); });
    writer_thread_ = std::thread([this] { write(); });
  }

  // Hands a chunk on; false once the writer has stopped.
  bool submit(Chunk chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    space_.wait(lock, [this] { return in_flight_ < limit_ || stop_; });
    if (stop_) return false;
    ++in_flight_;
    ++submitted_;
    todo_.push_back(std::move(chunk));
    work_.notify_one();
    return true;
  }

  bool stopped() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
  }

  // No more chunks: waits for the workers and the writer.
  void close() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    work_.notify_all();
    done_.notify_all();
    for (std::thread& t : workers_) t.join();
    writer_thread_.join();
  }

 private:
  void work() {
    for (;;) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_.wait(lock, [this] { return !todo_.empty() || closed_ || stop_; });
        if (stop_ || todo_.empty()) return;
        chunk = std::move(todo_.front());
        todo_.pop_front();
      }
      process_chunk(job_, chunk);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t seq = chunk.seq;
        finished_.emplace(seq, std::move(chunk));
      }
      done_.notify_one();
    }
  }

  void write() {
    for (std::uint64_t next = 0;; ++next) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock,
                   [&] { return finished_.count(next) != 0 || (closed_ && next == submitted_); });
        if (finished_.count(next) == 0) return;
        chunk = std::move(finished_.at(next));
        finished_.erase(next);
      }
      const bool ok = writer_.emit(chunk);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        --in_flight_;
        if (!ok) stop_ = true;
      }
      space_.notify_one();
      if (!ok) {
        work_.notify_all();
        space_.notify_all();
        return;
      }
    }
  }

  const Job& job_;
  Writer& writer_;
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::condition_variable space_;
  std::deque<Chunk> todo_;
  std::map<std::uint64_t, Chunk> finished_;
  std::size_t in_flight_ = 0;
  std::uint64_t submitted_ = 0;
  bool closed_ = false;
  bool stop_ = false;
  std::vector<std::thread> workers_;
  std::thread writer_thread_;
};

// The header: the columns, and the defaults of the known quantities it does
// not name. An empty optional after a message on `err`.
std::optional<Job> read_header(const BatchOptions& options, LineReader& reader, long& line_number,
                               int err) {
  std::string line;
  for (;;) {
    const LineReader::Got got = reader.next(line, {});
    ++line_number;
    if (got == LineReader::Got::error) {
      (void)write_all(err, read_error(reader.error()));
      return std::nullopt;
    }
    if (got == LineReader::Got::end) {
      (void)write_all(err, line_number == 1
                               ? "dravic: standard input is empty: expected a header line "
                                 "naming the columns\n"
                               : "dravic: no header line on standard input, only blank lines\n");
      return std::nullopt;
    }
    if (got == LineReader::Got::too_long) {
      (void)write_all(err, "dravic: the header line is longer than " + std::to_string(kMaxLine) +
                               " bytes: '" + quoted_prefix(line, kEchoLimit) + "...'\n");
      return std::nullopt;
    }
    if (line_number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
      line.erase(0, kByteOrderMark.size());
    if (!trim(line).empty()) break;
  }

  Job job{options, {}, {}};
  std::array<bool, 4> is_column{};
  std::vector<std::string_view> names;
  split(line, names);
  for (std::string_view name : names) {
    std::optional<Quantity> q;
    for (Quantity candidate : kQuantities)
      if (name == name_of(candidate)) q = candidate;
    std::string message;
    if (!q) {
      message = "unknown column '" + quoted_prefix(name, kEchoLimit) + "' in the header";
    } else if (*q == options.sought) {
      message = "column '" + std::string(name) + "' is what dravic " + name_of(options.sought) +
                " computes";
    } else if (is_column[index_of(*q)]) {
      message = "column '" + std::string(name) + "' appears twice in the header";
    } else if (options.fixed[index_of(*q)]) {
      message =
          std::string(name) + " is both a column and --" + std::string(name) + ": give it once";
    }
    if (!message.empty()) {
      (void)write_all(err, "dravic: " + message + "\n");
      return std::nullopt;
    }
    is_column[index_of(*q)] = true;
    job.columns.push_back(*q);
  }
  for (Quantity q : kQuantities) {
    if (q == options.sought || is_column[index_of(q)]) continue;
    const std::optional<double>& option = options.fixed[index_of(q)];
    if (!option) {
      (void)write_all(err, std::string("dravic: ") + name_of(q) +
                               " is neither a column nor given as --" + name_of(q) + "\n");
      return std::nullopt;
    }
    parameter(job.defaults, q) = *option;
  }
  return job;
}

std::string output_header(const Job& job) {
  std::string s;
  for (Quantity q : job.columns) s += std::string(name_of(q)) + ",";
  s += job.options.sought == Quantity::p ? "p,q" : name_of(job.options.sought);
  return s + ",status,error\n";
}

}  // namespace

int run_batch(const BatchOptions& options, int in, int out, int err) {
  LineReader reader(in);
  long line_number = 0;
  std::optional<Job> job = read_header(options, reader, line_number, err);
  if (!job) return reader.error() != 0 ? kExitIo : kExitUsage;
  if (const int e = write_all(out, output_header(*job)); e != 0) {
    (void)write_all(err, write_error(e));
    return kExitIo;
  }

  Writer writer(out, err, in);
  const int jobs = std::max(1, options.jobs);
  std::optional<Pipeline> pipeline;
  if (jobs > 1) pipeline.emplace(*job, writer, jobs);

  Chunk chunk;
  std::uint64_t seq = 0;
  bool stopped = false;
  // Hands the rows read so far on: to the pipeline, or computed and written
  // here with one job.
  const auto hand_on = [&] {
    if (chunk.rows.empty() || stopped) return;
    chunk.seq = seq++;
    chunk.bytes_end = reader.consumed();
    if (pipeline) {
      stopped = !pipeline->submit(std::move(chunk));
    } else {
      process_chunk(*job, chunk);
      stopped = !writer.emit(chunk);
    }
    chunk = Chunk{};
  };
  const std::function<void()> before_wait = hand_on;

  std::string line;
  bool read_failed = false;
  while (!stopped) {
    const LineReader::Got got = reader.next(line, before_wait);
    if (got == LineReader::Got::end) break;
    if (got == LineReader::Got::error) {
      read_failed = true;
      break;
    }
    ++line_number;
    if (got == LineReader::Got::line && trim(line).empty()) continue;
    chunk.add(line_number, line, got == LineReader::Got::too_long);
    if (chunk.rows.size() == kChunkRows) hand_on();
  }
  hand_on();
  if (pipeline) pipeline->close();
  writer.finish();
  if (writer.write_failed()) return kExitIo;
  if (read_failed) {
    (void)write_all(err, read_error(reader.error()));
    return kExitIo;
  }
  return writer.failed_rows() ? kExitFailure : kExitOk;
}

}  // namespace dravic_cli
