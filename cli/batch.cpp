// The batch mode of the command-line tool: comma-separated rows on standard
// input, one result per row on standard output.
//
// The first non-blank line names the columns: each a known quantity of the
// subcommand, in any order, each at most once. A known quantity that the
// header does not name comes from its option (--df 3, say), the same for
// every row. Every further non-blank line is a row: its fields are echoed,
// followed by the result (p and q for `p`, the solved parameter otherwise)
// and the library's status. A refused or failed row has empty result
// fields; a malformed row (wrong number of fields, a malformed number) has
// empty result and status fields. Each such row is also reported on
// standard error with its line number.
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tool.h"

namespace dravic_cli {
namespace {

std::string trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, ',')) fields.push_back(trim(field));
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

constexpr Quantity kAll[] = {Quantity::p, Quantity::x, Quantity::df, Quantity::nonc};

std::optional<Quantity> quantity_named(const std::string& name) {
  for (Quantity q : kAll)
    if (name == name_of(q)) return q;
  return std::nullopt;
}

std::string join(const std::vector<std::string>& fields) {
  std::string s;
  for (std::size_t i = 0; i < fields.size(); ++i) s += (i == 0 ? "" : ",") + fields[i];
  return s;
}

}  // namespace

int run_batch(Quantity sought, const KnownOptions& fixed, int digits, std::istream& in,
              std::ostream& out, std::ostream& err) {
  std::string line;
  long line_number = 0;
  std::vector<std::string> header;
  while (header.empty() && std::getline(in, line)) {
    ++line_number;
    if (!trim(line).empty()) header = split(line);
  }
  if (header.empty()) {
    err << "dravic: no header line on standard input\n";
    return 2;
  }

  std::vector<Quantity> columns;
  KnownOptions seen{};
  for (const std::string& name : header) {
    const std::optional<Quantity> q = quantity_named(name);
    if (!q) {
      err << "dravic: unknown column '" << name << "' in the header\n";
      return 2;
    }
    if (*q == sought) {
      err << "dravic: column '" << name << "' is what dravic " << name_of(sought) << " computes\n";
      return 2;
    }
    if (seen[static_cast<std::size_t>(*q)]) {
      err << "dravic: column '" << name << "' appears twice in the header\n";
      return 2;
    }
    seen[static_cast<std::size_t>(*q)] = 0.0;
    columns.push_back(*q);
  }
  Parameters defaults;
  for (Quantity q : kAll) {
    if (q == sought || seen[static_cast<std::size_t>(q)]) continue;
    const std::optional<double>& option = fixed[static_cast<std::size_t>(q)];
    if (!option) {
      err << "dravic: " << name_of(q) << " is neither a column nor given as --" << name_of(q)
          << "\n";
      return 2;
    }
    parameter(defaults, q) = *option;
  }

  const bool two_results = sought == Quantity::p;
  const std::string empty_result = two_results ? "," : "";
  out << join(header) << "," << (two_results ? "p,q" : name_of(sought)) << ",status\n";

  int exit_code = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (trim(line).empty()) continue;
    std::vector<std::string> fields = split(line);
    if (fields.size() != columns.size()) {
      err << "dravic: line " << line_number << ": " << fields.size() << " fields, expected "
          << columns.size() << "\n";
      out << std::string(columns.size() - 1, ',') << "," << empty_result << ",\n";
      exit_code = 1;
      continue;
    }
    Parameters values = defaults;
    bool malformed = false;
    for (std::size_t i = 0; i < columns.size() && !malformed; ++i) {
      const std::optional<double> v = parse_number(fields[i]);
      if (!v) {
        err << "dravic: line " << line_number << ": malformed number '" << fields[i]
            << "' in column " << name_of(columns[i]) << "\n";
        malformed = true;
      } else {
        parameter(values, columns[i]) = *v;
      }
    }
    if (malformed) {
      out << join(fields) << "," << empty_result << ",\n";
      exit_code = 1;
      continue;
    }
    Outcome o = solve(sought, values);
    out << join(fields) << ",";
    if (o.status == 0) {
      if (two_results) {
        out << format_number(o.values.p, digits) << "," << format_number(o.q, digits);
      } else {
        out << format_number(parameter(o.values, sought), digits);
      }
    } else {
      out << empty_result;
      err << "dravic: line " << line_number << ": " << describe(sought, o.status, o.bound) << "\n";
      exit_code = 1;
    }
    out << "," << o.status << "\n";
  }
  return exit_code;
}

}  // namespace dravic_cli
