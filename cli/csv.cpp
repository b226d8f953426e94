// The record scanner and the field reader share one reading of the grammar:
// a quote opens a quoted field only at the field's start; inside it a
// doubled quote is a quote and a lone one closes it. A line without a quote
// (the usual case) is found with two memchr calls.
#include "csv.h"

#include <cstring>

namespace dravic_cli {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The record that reached its length limit ends at the first LF beyond it.
std::size_t end_beyond_limit(std::string_view text, std::size_t limit) {
  const std::size_t lf = text.find('\n', limit + 1);
  return lf == npos ? npos : lf + 1;
}

}  // namespace

std::size_t record_end(std::string_view text, std::size_t begin, char delimiter) {
  const char* base = text.data();
  const std::size_t size = text.size();
  const std::size_t limit = begin + kMaxRecord;
  const auto* lf = static_cast<const char*>(std::memchr(base + begin, '\n', size - begin));
  const std::size_t line_end = lf != nullptr ? static_cast<std::size_t>(lf - base) : size;
  // No quote before the line end: the line is the record (however long:
  // its first line end beyond the limit is its own).
  if (std::memchr(base + begin, '"', line_end - begin) == nullptr) {
    return lf == nullptr ? npos : line_end + 1;
  }
  std::size_t i = begin;
  for (;;) {
    if (i < size && text[i] == '"') {
      // A quoted field: up to its lone closing quote.
      ++i;
      for (;;) {
        const std::size_t quote = text.find('"', i);
        if (quote == npos || quote > limit) return end_beyond_limit(text, limit);
        // A quote as the last byte: a doubled quote may follow.
        if (quote + 1 == size) return npos;
        if (text[quote + 1] != '"') {
          i = quote + 1;
          break;
        }
        i = quote + 2;
      }
    }
    const char stops[] = {delimiter, '\n', '\0'};
    const std::size_t stop = text.find_first_of(stops, i);
    if (stop == npos || stop > limit) return end_beyond_limit(text, limit);
    if (text[stop] == '\n') return stop + 1;
    i = stop + 1;
  }
}

std::string_view record_text(std::string_view text, std::size_t begin, std::size_t end) {
  std::string_view r = text.substr(begin, end - begin);
  if (!r.empty() && r.back() == '\n') r.remove_suffix(1);
  if (!r.empty() && r.back() == '\r') r.remove_suffix(1);
  return r;
}

void parse_record(std::string_view record, std::vector<Field>& fields, std::string& scratch,
                  char delimiter) {
  fields.clear();
  scratch.clear();
  // Each field takes at most its length of scratch (its value without the
  // doubled quotes): with room for the record, no reallocation moves the
  // values taken.
  scratch.reserve(record.size());
  std::size_t i = 0;
  for (;;) {
    Field f;
    if (i < record.size() && record[i] == '"') {
      const std::size_t start = i + 1;
      std::size_t quote = record.find('"', start);
      if (quote == npos) {
        f.value = record.substr(i);
        f.problem = FieldProblem::unclosed_quote;
        fields.push_back(f);
        return;
      }
      if (quote + 1 < record.size() && record[quote + 1] == '"') {
        // Doubled quotes: the value is copied without them.
        const std::size_t from = scratch.size();
        std::size_t j = start;
        for (;;) {
          quote = record.find('"', j);
          if (quote == npos) break;
          scratch.append(record, j, quote - j);
          if (quote + 1 < record.size() && record[quote + 1] == '"') {
            scratch += '"';
            j = quote + 2;
            continue;
          }
          break;
        }
        if (quote == npos) {
          f.value = record.substr(i);
          f.problem = FieldProblem::unclosed_quote;
          scratch.resize(from);
          fields.push_back(f);
          return;
        }
        f.value = std::string_view(scratch).substr(from);
      } else {
        f.value = record.substr(start, quote - start);
      }
      const std::size_t field_start = i;
      i = quote + 1;
      // After the closing quote: the field's end, or text after it, when the
      // field is malformed and its value is its text as it stands.
      const std::size_t comma = record.find(delimiter, i);
      const std::size_t stop = comma == npos ? record.size() : comma;
      if (stop > i) {
        f.value = record.substr(field_start, stop - field_start);
        f.problem = FieldProblem::text_after_quote;
      }
      fields.push_back(f);
      if (comma == npos) return;
      i = comma + 1;
      continue;
    }
    const std::size_t comma = record.find(delimiter, i);
    const std::size_t stop = comma == npos ? record.size() : comma;
    f.value = record.substr(i, stop - i);
    if (f.value.find('"') != npos) f.problem = FieldProblem::quote_in_unquoted;
    fields.push_back(f);
    if (comma == npos) return;
    i = comma + 1;
  }
}

const char* describe(FieldProblem problem) {
  switch (problem) {
    case FieldProblem::none:
      break;
    case FieldProblem::quote_in_unquoted:
      return "a quote inside an unquoted field";
    case FieldProblem::text_after_quote:
      return "text after the closing quote";
    case FieldProblem::unclosed_quote:
      return "a quoted field without its closing quote";
  }
  return "";
}

void append_field(std::string& out, std::string_view value, char delimiter) {
  bool plain = true;
  for (char c : value) plain = plain && c != delimiter && c != '"' && c != '\r' && c != '\n';
  if (plain) {
    out.append(value);
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace dravic_cli
