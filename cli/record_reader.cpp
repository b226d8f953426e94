// The reader keeps what it has read and not handed on in one buffer that
// starts at a record's start. Without a quote in it (the usual case) the last
// line end is the last record end; otherwise the records are scanned from
// the start (csv.cpp). A piece is handed on when the buffer holds
// kPieceBytes, when a poll says the input has nothing ready (before a read
// that would block), or at the end of the input, where the rest is the last
// record. A first record that has no end within kMaxRecord + 1 bytes is too
// long: the reader keeps its first kEchoLimit bytes and drops the rest up to
// its end, the first line end beyond kMaxRecord.
#include "record_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "csv.h"

namespace dravic_cli {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;
constexpr std::size_t kPieceBytes = std::size_t{1} << 14;

}  // namespace

bool RecordReader::read_block() {
  if (eof_ || error_ != 0) return false;
  const std::size_t old = pending_.size();
  pending_.resize(old + kBlock);
  for (;;) {
    const ssize_t n = ::read(fd_, &pending_[old], kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      pending_.resize(old);
      return false;
    }
    pending_.resize(old + static_cast<std::size_t>(n));
    if (n == 0) eof_ = true;
    return n > 0;
  }
}

bool RecordReader::input_ready() const {
  pollfd ready{fd_, POLLIN, 0};
  return ::poll(&ready, 1, 0) != 0;
}

std::size_t RecordReader::last_record_end() const {
  const std::string_view text(pending_);
  if (text.find('"') == std::string_view::npos) {
    const std::size_t lf = text.rfind('\n');
    return lf == std::string_view::npos ? 0 : lf + 1;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = record_end(text, pos, delimiter_);
    if (end == std::string_view::npos) break;
    pos = end;
  }
  return pos;
}

void RecordReader::take(std::size_t cut, std::string& text) {
  std::string rest(pending_, cut);
  pending_.resize(cut);
  text.swap(pending_);
  pending_.swap(rest);
  consumed_ += cut;
}

RecordReader::Got RecordReader::skip_long_record(std::string& text, std::uint64_t& lines) {
  text.assign(pending_, 0, kEchoLimit);
  const auto limit = static_cast<std::ptrdiff_t>(kMaxRecord + 1);
  lines = static_cast<std::uint64_t>(std::count(pending_.begin(), pending_.begin() + limit, '\n'));
  // No line end lies beyond the limit in what is read: drop it all.
  for (;;) {
    consumed_ += pending_.size();
    pending_.clear();
    if (!read_block()) return error_ != 0 ? Got::error : Got::too_long;
    const std::size_t lf = pending_.find('\n');
    if (lf != std::string::npos) {
      ++lines;
      consumed_ += lf + 1;
      pending_.erase(0, lf + 1);
      return Got::too_long;
    }
  }
}

RecordReader::Got RecordReader::record(std::string& text, std::uint64_t& lines) {
  text.clear();
  lines = 0;
  for (;;) {
    std::size_t end = record_end(pending_, 0, delimiter_);
    if (end == std::string_view::npos && eof_ && !pending_.empty()) end = pending_.size();
    if (end != std::string_view::npos) {
      lines = static_cast<std::uint64_t>(
          std::count(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      text = std::string(record_text(pending_, 0, end));
      consumed_ += end;
      pending_.erase(0, end);
      return Got::records;
    }
    if (error_ != 0) return Got::error;
    if (eof_) return Got::end;
    if (pending_.size() > kMaxRecord + 1) return skip_long_record(text, lines);
    read_block();
  }
}

RecordReader::Got RecordReader::next(std::string& text, std::uint64_t& lines) {
  text.clear();
  lines = 0;
  for (;;) {
    // At the end of the input the rest is the last record; after a read
    // error only the whole records go on.
    const std::size_t cut = eof_ ? pending_.size() : last_record_end();
    const bool done = eof_ || error_ != 0;
    if (cut > 0 && (done || pending_.size() >= kPieceBytes || !input_ready())) {
      take(cut, text);
      return Got::records;
    }
    if (error_ != 0) return Got::error;
    if (eof_) return Got::end;
    if (cut == 0 && pending_.size() > kMaxRecord + 1) return skip_long_record(text, lines);
    read_block();
  }
}

}  // namespace dravic_cli
