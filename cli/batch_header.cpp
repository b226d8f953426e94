// The batch mode's header: the first record that is not blank names the
// columns, each a known quantity of the subcommand (p or q for an inverse,
// not both), in any order, each at most once, none also given as an option;
// names may be quoted and have spaces around them. A known quantity that
// the header does not name comes from its option.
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

}  // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string read_error(int error) {
  return std::string("dravic: cannot read standard input: ") + std::strerror(error) + "\n";
}

std::optional<Job> read_header(const BatchOptions& options, RecordReader& reader,
                               std::uint64_t& lines, int err) {
  std::string record;
  bool first = true;
  for (;;) {
    std::uint64_t held = 0;
    const RecordReader::Got got = reader.record(record, held);
    if (got == RecordReader::Got::error) {
      (void)write_all(err, read_error(reader.error()));
      return std::nullopt;
    }
    if (got == RecordReader::Got::end) {
      (void)write_all(err, first ? "dravic: standard input is empty: expected a header line "
                                   "naming the columns\n"
                                 : "dravic: no header line on standard input, only blank lines\n");
      return std::nullopt;
    }
    if (got == RecordReader::Got::too_long) {
      (void)write_all(err, "dravic: the header is longer than " + std::to_string(kMaxRecord) +
                               " bytes: '" + quoted_prefix(record, kEchoLimit) + "...'\n");
      return std::nullopt;
    }
    lines += held;
    // On a record shorter than the mark, compare sees only the bytes there are, so it reports a
    // mismatch. The mark goes before the blank test, so a first line holding nothing else is
    // skipped as blank.
    if (first && record.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
      record.erase(0, kByteOrderMark.size());
    first = false;
    if (!blank(record)) break;
  }

  Job job{options, {}, {}};
  std::array<bool, 5> is_column{};
  std::vector<Field> names;
  // The field values point into record or scratch, so both must stay unchanged until the loop over
  // the names ends.
  std::string scratch;
  parse_record(record, names, scratch);
  const auto given = [&](Quantity q) {
    return is_column[index_of(q)] || options.fixed[index_of(q)];
  };
  for (const Field& field : names) {
    const std::string_view name = trim(field.value);
    std::optional<Quantity> q;
    for (Quantity candidate : kQuantities)
      if (name == name_of(candidate)) q = candidate;
    std::string message;
    // The order matters: a malformed field is reported before its name is judged, and the branches
    // after the !q test may dereference q.
    if (field.problem != FieldProblem::none) {
      message = std::string("malformed CSV in the header: ") + describe(field.problem);
    } else if (!q) {
      message = "unknown column '" + quoted_prefix(name, kEchoLimit) + "' in the header";
    } else if (*q == options.sought || (options.sought == Quantity::p && *q == Quantity::q)) {
      message = "column '" + std::string(name) + "' is what dravic " + name_of(options.sought) +
                " computes";
    } else if (is_column[index_of(*q)]) {
      message = "column '" + std::string(name) + "' appears twice in the header";
    } else if (options.fixed[index_of(*q)]) {
      message =
          std::string(name) + " is both a column and --" + std::string(name) + ": give it once";
    } else if (is_probability(*q) && (given(Quantity::p) || given(Quantity::q))) {
      // A repeat of the same name was caught above, so the clash here is with the other of the
      // two: the header "p,q" fails at q.
      message = "p and q are both given (a column or an option): give one of them";
    }
    if (!message.empty()) {
      (void)write_all(err, "dravic: " + message + "\n");
      return std::nullopt;
    }
    is_column[index_of(*q)] = true;
    job.columns.push_back(*q);
  }
  for (Quantity q : kQuantities) {
    if (q == Quantity::q || q == options.sought || is_column[index_of(q)]) continue;
    // The turn of p settles both probabilities, as q is skipped above. With x sought, --q 0.05 and
    // the header "df,nonc", the default stored is q = 0.05.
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
      (void)write_all(err, std::string("dravic: ") + name_of(q) +
                               (q == Quantity::p ? " (or q)" : "") +
                               " is neither a column nor given as --" + name_of(q) + "\n");
      return std::nullopt;
    }
    set_parameter(job.defaults, q, *option);
  }
  return job;
}

std::string output_header(const Job& job) {
  std::string s;
  for (Quantity q : job.columns) s += std::string(name_of(q)) + ",";
  // With p sought and the columns x and df, the line is "x,df,p,q,status,error".
  s += job.options.sought == Quantity::p ? "p,q" : name_of(job.options.sought);
  return s + ",status,error\n";
}

}  // namespace dravic_cli
