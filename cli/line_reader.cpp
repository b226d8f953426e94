// A line is assembled from the pieces of the buffer up to the next newline.
// Once it passes kMaxLine bytes, only its first kEchoLimit bytes are kept
// and the rest is read and dropped up to its newline, so a line without end
// costs time in proportion to its length but no memory. The poll before a
// read tells the caller when the input has nothing ready, so that it can
// hand on the rows it holds before waiting.
#include "line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dravic_cli {

LineReader::Got LineReader::next(std::string& line, const std::function<void()>& before_wait) {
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

bool LineReader::fill(const std::function<void()>& before_wait) {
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

}  // namespace dravic_cli
