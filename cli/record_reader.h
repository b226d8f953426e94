// The input of the batch mode cut into pieces of whole records (csv.h), read
// in blocks of 64 KiB with read(2). Cutting is all it does: the records are
// split into fields, parsed and computed by whoever takes a piece. A read
// error is kept; a record longer than kMaxRecord is read to its end but only
// its first kEchoLimit bytes are kept, so memory stays bounded.
#ifndef DRAVIC_CLI_RECORD_READER_H
#define DRAVIC_CLI_RECORD_READER_H

#include <cstdint>
#include <string>

namespace dravic_cli {

class RecordReader {
 public:
  enum class Got { records, too_long, end, error };

  RecordReader(int fd, char delimiter) : fd_(fd), delimiter_(delimiter) {}

  // One record, without its line end (for the header); `lines` the line
  // ends it held. too_long gives its first kEchoLimit bytes.
  Got record(std::string& text, std::uint64_t& lines);

  // The next piece of whole records: once kPieceBytes are read, or when the
  // input has nothing more ready (so rows typed at a terminal are answered
  // at once), or at its end. too_long: one record longer than kMaxRecord,
  // `text` its first kEchoLimit bytes and `lines` the line ends it held.
  Got next(std::string& text, std::uint64_t& lines);

  int error() const { return error_; }
  std::uint64_t consumed() const { return consumed_; }

 private:
  bool read_block();
  bool input_ready() const;
  // The end of the last whole record in pending_ (0 for none).
  std::size_t last_record_end() const;
  void take(std::size_t cut, std::string& text);
  Got skip_long_record(std::string& text, std::uint64_t& lines);

  int fd_;
  char delimiter_;
  std::string pending_;  // read, not yet handed on; starts at a record's start
  bool eof_ = false;
  int error_ = 0;
  std::uint64_t consumed_ = 0;
};

}  // namespace dravic_cli

#endif
