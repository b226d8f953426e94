// The parallel part of the batch mode: chunks of rows that worker threads
// compute while one writer thread writes the finished chunks in input
// order, at most a fixed number of chunks in flight, so memory stays
// bounded however long the input; the first failed write stops the run.
// The writer also keeps the progress line on a terminal.
#ifndef DRAVIC_CLI_PIPELINE_H
#define DRAVIC_CLI_PIPELINE_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dravic_cli {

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

// Writes finished chunks in order, with the progress line: when standard
// error is a terminal and the batch has run for a second, the rows done,
// the rate and, for a regular file, the time left.
class Writer {
 public:
  Writer(int out, int err, int in);
  // Writes the chunk's messages and rows; false after a failed write.
  bool emit(const Chunk& chunk);
  void finish() { clear_progress(); }
  bool write_failed() const { return write_failed_; }
  bool failed_rows() const { return failed_rows_; }

 private:
  void show_progress(std::uint64_t bytes_done);
  void clear_progress();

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

// The chunks between the reader, `jobs` workers and the writer.
class Pipeline {
 public:
  using Process = std::function<void(Chunk&)>;
  Pipeline(Process process, Writer& writer, int jobs);
  // Hands a chunk on; false once the writer has stopped.
  bool submit(Chunk chunk);
  // No more chunks: waits for the workers and the writer.
  void close();

 private:
  void work();
  void write();

  Process process_;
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

}  // namespace dravic_cli

#endif
