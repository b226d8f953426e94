// The batch mode of the command-line tool: delimited records (RFC 4180 with
// a comma or another one-byte delimiter, csv.h) from each input in turn, one
// result per record on standard output, in the order of the input.
//
// The first record of an input that is not blank names the columns
// (batch_header.cpp; a UTF-8 byte-order mark before it is skipped): the
// known quantities of the subcommand among them are its inputs, every other
// column passes through. A known quantity that the header does not name
// comes from its option (--df 3, say), the same for every row. Every further
// record is a row, a blank or empty one included. Each input has a header of
// its own; the output has one, from the first input that has one, and every
// later input's header must give the same output header. An input without a
// header (empty, or blank lines only) gives nothing.
//
// Each row is written back with its own fields in place, byte for byte
// (quoted where CSV needs it), then the result (p and q for `p`, the solved
// parameter otherwise), the library's status, an error column (empty for a
// good row) and, after those, any fields beyond the header's columns. A
// refused or failed row has empty result fields; a malformed row (a
// malformed field or number, the wrong number of fields, a record longer
// than 64 KiB) has empty result and status fields. Each such row is also
// reported on standard error with the number of the line it starts on (and
// its input's name where inputs are named). Numbers follow the tool's one
// rule (spaces or tabs around them allowed); the field is still written
// back as it came.
//
// The reader only cuts the input into chunks of whole records
// (record_reader.h); `jobs` worker threads split them into fields, parse and
// compute them, and one writer thread writes them in input order
// (pipeline.h); with one job the reader does all of it itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "batch_header.h"
#include "csv.h"
#include "pipeline.h"
#include "record_reader.h"
#include "tool.h"

namespace dravic_cli {
namespace {

// What a row says after its own fields.
struct RowResult {
  std::optional<Outcome> outcome;
  std::string error;
};

std::string too_long_error(std::string_view start) {
  return "record longer than " + std::to_string(kMaxRecord) + " bytes: '" +
         quoted_prefix(start.substr(0, kEchoLimit), kEchoLimit) + "...'";
}

// The fields' values as numbers, and the row's computation.
RowResult compute(const Job& job, const std::vector<Field>& fields, std::string_view record) {
  RowResult r;
  const std::size_t n = job.columns.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].problem != FieldProblem::none) {
      r.error = std::string("malformed CSV in field ") + std::to_string(i + 1) + ": " +
                describe(fields[i].problem) + ": '" + quoted_prefix(record, kEchoLimit) + "'";
      return r;
    }
  }
  if (fields.size() != n) {
    r.error = std::to_string(fields.size()) + " fields, expected " + std::to_string(n) + ": '" +
              quoted_prefix(record, kEchoLimit) + "'";
    return r;
  }
  Parameters values = job.defaults;
  for (std::size_t i = 0; i < n; ++i) {
    if (!job.columns[i]) continue;
    const Quantity column = *job.columns[i];
    const ParsedNumber v = parse_number(fields[i].value);
    if (v.error == NumberError::malformed) {
      r.error = "malformed number '" + quoted_prefix(fields[i].value, kEchoLimit) + "' in column " +
                name_of(column);
      return r;
    }
    if (v.error != NumberError::none) {
      r.error = "number '" + quoted_prefix(trim(fields[i].value), kEchoLimit) + "' in column " +
                name_of(column) + " " + number_range_reason(v.error);
      return r;
    }
    set_parameter(values, column, v.value);
  }
  r.outcome = solve(job.options.sought, values, job.options.precision, job.options.digits);
  r.error = describe(job.options.sought, *r.outcome);
  return r;
}

// One output line: the row's fields, its result, status and error, and the
// fields beyond the columns.
void write_row(const Job& job, const std::vector<Field>& fields, const RowResult& r,
               std::string& out) {
  const std::size_t n = job.columns.size();
  const char d = job.options.delimiter;
  const bool two_results = job.options.sought == Quantity::p;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < fields.size()) append_field(out, fields[i].value, d);
    out += d;
  }
  const bool good = r.outcome && r.error.empty();
  if (good && two_results) {
    append_number(out, r.outcome->result, job.options.digits);
    out += d;
    append_number(out, r.outcome->q, job.options.digits);
  } else if (good) {
    append_number(out, r.outcome->result, r.outcome->digits);
  } else if (two_results) {
    out += d;
  }
  out += d;
  if (r.outcome) out += std::to_string(r.outcome->status);
  out += d;
  append_field(out, r.error, d);
  for (std::size_t i = n; i < fields.size(); ++i) {
    out += d;
    append_field(out, fields[i].value, d);
  }
  out += '\n';
}

void fail_row(Chunk& chunk, std::uint64_t line, std::string error) {
  chunk.messages.push_back(RowMessage{line, std::move(error)});
  chunk.failed = true;
}

void process_chunk(const Job& job, Chunk& chunk) {
  static const std::vector<Field> kNoFields;
  if (chunk.too_long) {
    RowResult r;
    r.error = too_long_error(chunk.text);
    write_row(job, kNoFields, r, chunk.out);
    fail_row(chunk, 0, std::move(r.error));
    chunk.lines = chunk.too_long_lines;
    chunk.row_count = 1;
    chunk.text = {};
    return;
  }
  std::vector<Field> fields;
  std::string scratch;
  const std::string_view text(chunk.text);
  chunk.out.reserve(text.size() + 48 * (text.size() / 24 + 1));
  std::uint64_t line = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = record_end(text, pos, job.options.delimiter);
    if (end == std::string_view::npos) end = text.size();  // the input's last record
    const std::string_view record = record_text(text, pos, end);
    RowResult r;
    if (end - pos > kMaxRecord + 1) {
      r.error = too_long_error(record);
      write_row(job, kNoFields, r, chunk.out);
    } else {
      parse_record(record, fields, scratch, job.options.delimiter);
      r = compute(job, fields, record);
      write_row(job, fields, r, chunk.out);
    }
    if (!r.error.empty()) fail_row(chunk, line, std::move(r.error));
    line += static_cast<std::uint64_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos),
                                                  text.begin() + static_cast<std::ptrdiff_t>(end),
                                                  '\n'));
    ++chunk.row_count;
    pos = end;
  }
  chunk.lines = line;
  chunk.text = {};
}

// One input: its header, then its rows. `header` is the output header
// written so far (empty before the first). Returns the exit code of the
// input alone.
int run_input(const BatchOptions& options, int in, const Source& source, int out, int err,
              std::string& header) {
  RecordReader reader(in, options.delimiter);
  std::uint64_t header_lines = 0;
  bool empty = false;
  std::optional<Job> job = read_header(options, reader, source, header_lines, empty, err);
  if (empty) return kExitOk;
  if (!job) return reader.error() != 0 ? kExitIo : kExitUsage;
  const std::string this_header = output_header(*job);
  if (header.empty()) {
    if (const int e = write_all(out, this_header); e != 0) {
      (void)write_all(err, write_error(e));
      return kExitIo;
    }
    header = this_header;
  } else if (this_header != header) {
    (void)write_all(err, "dravic: " + source.prefix + "its header gives the columns '" +
                             quoted_prefix(this_header.substr(0, this_header.size() - 1), 200) +
                             "', not those of the first input, '" +
                             quoted_prefix(header.substr(0, header.size() - 1), 200) + "'\n");
    return kExitUsage;
  }

  Writer writer(out, err, in, header_lines, source.prefix, options.progress);
  const int jobs = std::max(1, options.jobs);
  std::optional<Pipeline> pipeline;
  if (jobs > 1) pipeline.emplace([&](Chunk& c) { process_chunk(*job, c); }, writer, jobs);

  std::uint64_t seq = 0;
  bool stopped = false;
  bool read_failed = false;
  while (!stopped) {
    Chunk chunk;
    std::uint64_t lines = 0;
    const RecordReader::Got got = reader.next(chunk.text, lines);
    if (got == RecordReader::Got::end) break;
    if (got == RecordReader::Got::error) {
      read_failed = true;
      break;
    }
    chunk.too_long = got == RecordReader::Got::too_long;
    chunk.too_long_lines = lines;
    chunk.seq = seq++;
    chunk.bytes_end = reader.consumed();
    if (pipeline) {
      stopped = !pipeline->submit(std::move(chunk));
    } else {
      process_chunk(*job, chunk);
      stopped = !writer.emit(chunk);
    }
  }
  if (pipeline) pipeline->close();
  writer.finish();
  if (writer.write_failed()) return kExitIo;
  if (read_failed) {
    (void)write_all(err, read_error(source, reader.error()));
    return kExitIo;
  }
  return writer.failed_rows() ? kExitFailure : kExitOk;
}

}  // namespace

int run_batch(const BatchOptions& options, const std::vector<std::string>& inputs, int out,
              int err) {
  static const std::vector<std::string> kStandardInput = {"-"};
  const std::vector<std::string>& names = inputs.empty() ? kStandardInput : inputs;
  std::string header;
  bool failed_rows = false;
  for (const std::string& name : names) {
    const bool standard_input = name == "-";
    Source source;
    source.name = standard_input ? "standard input" : name;
    if (!inputs.empty()) source.prefix = source.name + ": ";
    int fd = 0;
    if (!standard_input) {
      do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) {
        (void)write_all(err, read_error(source, errno));
        return kExitIo;
      }
    }
    const int code = run_input(options, fd, source, out, err, header);
    if (!standard_input) ::close(fd);
    if (code == kExitFailure) failed_rows = true;
    if (code != kExitOk && code != kExitFailure) return code;
  }
  return failed_rows ? kExitFailure : kExitOk;
}

}  // namespace dravic_cli
