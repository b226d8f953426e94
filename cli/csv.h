// Delimiter-separated records as RFC 4180 defines them for commas, for the
// batch mode: where a record ends, its fields, and a field written back. The
// delimiter is one byte, a comma unless the caller says otherwise (a tab for
// TSV); it is never a quote, CR or LF.
//
// A record ends at a line end (LF, or CR LF) outside quotes, or at the end of
// the input. A field that begins with a quote is quoted: up to the next lone
// quote, with "" standing for a quote, delimiters and line ends included.
// Every other field runs to the next delimiter or the record's end. Bytes
// are bytes: nothing is trimmed, and text that is not UTF-8 passes unchanged.
//
// The reader is strict, but says what it found rather than guessing: a quote
// inside an unquoted field, text after a closing quote, or a quoted field
// that the record ends before its closing quote make the field malformed;
// its value is then the field's text exactly as it stands in the record
// (quotes included), so nothing is lost or altered.
//
// A record is at most kMaxRecord bytes: a record whose end lies further from
// its start (a long line, or a quote left open) ends at the first line end
// beyond that, quotes or not, so that one stray quote cannot swallow the
// rest of the input.
#ifndef DRAVIC_CLI_CSV_H
#define DRAVIC_CLI_CSV_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dravic_cli {

constexpr std::size_t kMaxRecord = 65536;
constexpr std::size_t kEchoLimit = 40;

// Where the record that starts at `begin` of `text` ends: just after its line
// end, or npos where `text` ends first (more input may complete it; at the
// end of the input the rest is the last record).
std::size_t record_end(std::string_view text, std::size_t begin, char delimiter = ',');

// The record's text without its line end (the LF, and a CR before it).
std::string_view record_text(std::string_view text, std::size_t begin, std::size_t end);

enum class FieldProblem { none, quote_in_unquoted, text_after_quote, unclosed_quote };

struct Field {
  std::string_view value;
  FieldProblem problem = FieldProblem::none;
};

// The fields of a record (without its line end). Values point into the
// record or, for quoted fields with doubled quotes, into `scratch`, which
// must live as long as they are used.
void parse_record(std::string_view record, std::vector<Field>& fields, std::string& scratch,
                  char delimiter = ',');

// The words for a malformed field.
const char* describe(FieldProblem problem);

// Appends a field's value: as it is, or quoted (quotes doubled) where it
// holds the delimiter, a quote, a CR or an LF.
void append_field(std::string& out, std::string_view value, char delimiter = ',');

}  // namespace dravic_cli

#endif
