// Lines of a file descriptor for the batch mode, read in blocks of 64 KiB
// with read(2): a line's length is bounded, a read error is kept, and a
// caller can act before a read that would block.
#ifndef DRAVIC_CLI_LINE_READER_H
#define DRAVIC_CLI_LINE_READER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dravic_cli {

constexpr std::size_t kMaxLine = 65536;
constexpr std::size_t kEchoLimit = 40;

// Lines of a file descriptor, read in blocks; a line longer than kMaxLine
// is read to its end but only its first kEchoLimit bytes are kept.
class LineReader {
 public:
  enum class Got { line, too_long, end, error };

  explicit LineReader(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next line without its newline (and a carriage return before it).
  // `before_wait` is called before a read that would block.
  Got next(std::string& line, const std::function<void()>& before_wait);

  int error() const { return error_; }
  std::uint64_t consumed() const { return consumed_; }

 private:
  bool fill(const std::function<void()>& before_wait);

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  int error_ = 0;
  std::uint64_t consumed_ = 0;
};

}  // namespace dravic_cli

#endif
