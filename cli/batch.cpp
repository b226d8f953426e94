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
// Rows are read in chunks of up to 256 that `jobs` worker threads compute and one
// writer thread writes in input order (pipeline.h); with one job the reader
// computes and writes each chunk itself. A chunk is handed on early when the
// input has no more data ready, so rows typed at a terminal are answered at
// once.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "line_reader.h"
#include "pipeline.h"
#include "tool.h"

namespace dravic_cli {
namespace {

// A chunk holds at most 256 rows or 1 MiB of text, so the chunks in flight
// stay small even for rows near the line length bound.
constexpr std::size_t kChunkRows = 256;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  if (jobs > 1) pipeline.emplace([&](Chunk& c) { process_chunk(*job, c); }, writer, jobs);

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
    if (chunk.rows.size() == kChunkRows || chunk.text.size() >= kChunkBytes) hand_on();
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
