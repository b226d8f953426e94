// The batch mode's header: the first record that is not blank names the
// columns. A name that is a known quantity of the subcommand (p or q for an
// inverse, not both) makes its column an input, at most once and not also
// given as an option; names may be quoted and have spaces around them. Any
// other name is a column that passes through, except the names of the
// output's own columns (the result, status, error), which would repeat
// them. A known quantity that the header does not name comes from its
// option.
#include "batch_header.h"

#include <array>
#include <cstring>

#include "csv.h"

namespace dravic_cli {
namespace {

// Turns the start of the input into the Job that the rows share, and builds the matching first
// line of the output. read_header passes over blank records, splits the next one with parse_record
// and maps each name to a Quantity, so job.columns keeps the input's order. A second pass over
// kQuantities fills job.defaults from the options for what no column supplies. A failure writes
// one message to err and returns an empty optional. output_header relies on job.columns being
// complete.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_space(char c) { return c == ' ' || c == '\t'; }

// An empty record counts as blank too, since the search then finds nothing. A carriage return is
// blank here, though trim does not remove it.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

// Why a header field cannot be a column; empty when it can. `q` is the known
// quantity it names, if any.
std::string refused_column(const BatchOptions& options, std::string_view name,
                           const std::optional<Quantity>& q, const std::array<bool, 5>& is_column) {
  const auto given = [&](Quantity k) {
    return is_column[index_of(k)] || options.fixed[index_of(k)];
  };
  if (!q) {
    if (name == "status" || name == "error")
      return "column '" + std::string(name) + "' would repeat the output's " + std::string(name) +
             " column: rename it";
    return {};
  }
  if (*q == options.sought || (options.sought == Quantity::p && *q == Quantity::q))
    return "column '" + std::string(name) + "' is what dravic " + name_of(options.sought) +
           " computes";
  if (is_column[index_of(*q)])
    return "column '" + std::string(name) + "' appears twice in the header";
  if (options.fixed[index_of(*q)])
    return std::string(name) + " is both a column and --" + std::string(name) + ": give it once";
  if (is_probability(*q) && (given(Quantity::p) || given(Quantity::q)))
    return "p and q are both given (a column or an option): give one of them";
  return {};
}

}  // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string read_error(const Source& source, int error) {
  return "dravic: cannot read " + source.name + ": " + std::strerror(error) + "\n";
}

std::optional<Job> read_header(const BatchOptions& options, RecordReader& reader,
                               const Source& source, std::uint64_t& lines, bool& empty, int err) {
  empty = false;
  const auto say = [&](const std::string& text) {
    (void)write_all(err, "dravic: " + source.prefix + text + "\n");
  };
  std::string record;
  bool first = true;
  for (;;) {
    std::uint64_t held = 0;
    const RecordReader::Got got = reader.record(record, held);
    if (got == RecordReader::Got::error) {
      (void)write_all(err, read_error(source, reader.error()));
      return std::nullopt;
    }
    if (got == RecordReader::Got::end) {
      empty = true;
      return std::nullopt;
    }
    if (got == RecordReader::Got::too_long) {
      say("the header is longer than " + std::to_string(kMaxRecord) + " bytes: '" +
          quoted_prefix(record, kEchoLimit) + "...'");
      return std::nullopt;
    }
    lines += held;
    if (first && record.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
      record.erase(0, kByteOrderMark.size());
    first = false;
    if (!blank(record)) break;
  }

  Job job{options, {}, {}, {}};
  std::array<bool, 5> is_column{};
  std::vector<Field> names;
  std::string scratch;
  parse_record(record, names, scratch, options.delimiter);
  for (const Field& field : names) {
    const std::string_view name = trim(field.value);
    std::optional<Quantity> q;
    for (Quantity candidate : kQuantities)
      if (name == name_of(candidate)) q = candidate;
    const std::string message =
        field.problem != FieldProblem::none
            ? std::string("malformed CSV in the header: ") + describe(field.problem)
            : refused_column(options, name, q, is_column);
    if (!message.empty()) {
      say(message);
      return std::nullopt;
    }
    if (q) is_column[index_of(*q)] = true;
    job.columns.push_back(q);
    job.names.emplace_back(field.value);
  }
  for (Quantity q : kQuantities) {
    if (q == Quantity::q || q == options.sought || is_column[index_of(q)]) continue;
    if (q == Quantity::p) {
      // The probability of an inverse: p or q, from a column or an option.
      if (options.sought == Quantity::p || is_column[index_of(Quantity::q)]) continue;
      if (options.fixed[index_of(Quantity::q)]) {
        set_parameter(job.defaults, Quantity::q, *options.fixed[index_of(Quantity::q)]);
        continue;
      }
    }
    const std::optional<double>& option = options.fixed[index_of(q)];
    if (!option) {
      say(std::string(name_of(q)) + (q == Quantity::p ? " (or q)" : "") +
          " is neither a column nor given as --" + name_of(q));
      return std::nullopt;
    }
    set_parameter(job.defaults, q, *option);
  }
  return job;
}

std::string output_header(const Job& job) {
  const char d = job.options.delimiter;
  std::string s;
  for (const std::string& name : job.names) {
    append_field(s, name, d);
    s += d;
  }
  if (job.options.sought == Quantity::p) {
    s += 'p';
    s += d;
    s += 'q';
  } else {
    s += name_of(job.options.sought);
  }
  s += d;
  s += "status";
  s += d;
  return s + "error\n";
}

}  // namespace dravic_cli
