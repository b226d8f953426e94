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

// A message about one row: the line ends before the row within its chunk,
// and the words. The writer, which knows how many lines came before the
// chunk, gives it its line number.
struct RowMessage {
  std::uint64_t line = 0;
  std::string text;
};

// Records read together, computed together and written together: the reader
// only cuts the input into chunks of whole records (or one record too long
// to keep, of which `text` holds the start); the rows' fields are parsed
// and computed where the chunk is processed.
struct Chunk {
  std::uint64_t seq = 0;
  std::uint64_t bytes_end = 0;  // input bytes consumed up to the chunk's end
  std::string text;
  bool too_long = false;
  std::uint64_t too_long_lines = 0;  // the line ends the long record held
  // Written when the chunk is processed.
  std::string out;
  std::vector<RowMessage> messages;
  std::uint64_t lines = 0;  // the line ends the chunk's records held
  std::size_t row_count = 0;
  bool failed = false;
};

// Writes finished chunks in order, with the progress line when `progress`
// (the tool asks for it when standard error is a terminal and standard
// output is not) and the batch has run for a second: the rows done, the
// rate and, for a regular file, the time left.
class Writer {
 public:
  // `lines_before`: the line ends of the input before the first chunk;
  // `prefix`: what goes before the line number of a row's message.
  Writer(int out, int err, int in, std::uint64_t lines_before, std::string prefix, bool progress);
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
  std::uint64_t lines_before_ = 0;
  std::string prefix_;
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
