// The command-line tool's CSV (cli/csv.h): the cases of RFC 4180 section 2,
// the malformed fields and the record length limit; a round trip of random
// fields through the writer and the reader; and the tool itself fed random
// CSV (quotes, CR LF, a byte-order mark, spaces, extra and missing fields,
// bytes that are not UTF-8), every input row of which must come back with
// its fields unchanged, the same for every --jobs. The tool's output is read
// back by a reader of this test's own, not by the one under test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "csv.h"

namespace {

using dravic_cli::FieldProblem;
constexpr std::size_t npos = std::string_view::npos;

// The records of `text` as the tool's reader cuts and splits them.
std::vector<std::vector<std::string>> read_with_tool_reader(std::string_view text,
                                                            char delimiter = ',') {
  std::vector<std::vector<std::string>> out;
  std::vector<dravic_cli::Field> fields;
  std::string scratch;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = dravic_cli::record_end(text, pos, delimiter);
    if (end == npos) end = text.size();
    dravic_cli::parse_record(dravic_cli::record_text(text, pos, end), fields, scratch, delimiter);
    std::vector<std::string> values;
    for (const dravic_cli::Field& f : fields) values.emplace_back(f.value);
    out.push_back(values);
    pos = end;
  }
  return out;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CliCsv, Rfc4180Cases) {
  struct Case {
    const char* name;
    std::string text;
    Records records;
  };
  const std::vector<Case> cases = {
      {"CrLfRecords",
       "aaa,bbb,ccc\r\nzzz,yyy,xxx\r\n",
       {{"aaa", "bbb", "ccc"}, {"zzz", "yyy", "xxx"}}},
      {"LastWithoutLineEnd",
       "aaa,bbb,ccc\r\nzzz,yyy,xxx",
       {{"aaa", "bbb", "ccc"}, {"zzz", "yyy", "xxx"}}},
      {"SpacesArePartOfFields", "aaa , bbb\n", {{"aaa ", " bbb"}}},
      {"QuotedFields", "\"aaa\",\"bbb\",\"ccc\"\r\n", {{"aaa", "bbb", "ccc"}}},
      {"LineBreakInQuotes",
       "\"aaa\",\"b\r\nbb\",\"ccc\"\r\nzzz,yyy,xxx\r\n",
       {{"aaa", "b\r\nbb", "ccc"}, {"zzz", "yyy", "xxx"}}},
      {"DoubledQuote", "\"aaa\",\"b\"\"bb\",\"ccc\"\n", {{"aaa", "b\"bb", "ccc"}}},
      {"CommaInQuotes", "\"1,0\",3,2\n", {{"1,0", "3", "2"}}},
      {"EmptyFields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}},
      {"EmptyLineIsOneEmptyField", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"BareCrIsData", "a\rb,c\n", {{"a\rb", "c"}}},
      {"NotUtf8", "\xff\xfe,\"\x80,\x81\"\n", {{"\xff\xfe", "\x80,\x81"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_with_tool_reader(c.text), c.records) << c.name;
  }
}

TEST(CliCsv, MalformedFieldsKeepTheirText) {
  struct Case {
    const char* record;
    std::size_t field;
    FieldProblem problem;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"1\"2,3", 0, FieldProblem::quote_in_unquoted, "1\"2"},
      {"\"1\"2,3", 0, FieldProblem::text_after_quote, "\"1\"2"},
      {"4,\"a\"\"b\"c", 1, FieldProblem::text_after_quote, "\"a\"\"b\"c"},
      {"4,\"abc", 1, FieldProblem::unclosed_quote, "\"abc"},
      {"4,\"a\"\"bc", 1, FieldProblem::unclosed_quote, "\"a\"\"bc"},
  };
  std::vector<dravic_cli::Field> fields;
  std::string scratch;
  for (const Case& c : cases) {
    dravic_cli::parse_record(c.record, fields, scratch);
    ASSERT_GT(fields.size(), c.field) << c.record;
    EXPECT_EQ(fields[c.field].problem, c.problem) << c.record;
    EXPECT_EQ(std::string(fields[c.field].value), c.value) << c.record;
  }
}

TEST(CliCsv, RecordEnds) {
  // Incomplete: inside quotes, or a quote as the last byte (a doubled quote
  // may follow).
  EXPECT_EQ(dravic_cli::record_end("\"a\nb", 0), npos);
  EXPECT_EQ(dravic_cli::record_end("\"a\"", 0), npos);
  EXPECT_EQ(dravic_cli::record_end("abc", 0), npos);
  EXPECT_EQ(dravic_cli::record_end("\"a\"\n", 0), 4u);
  EXPECT_EQ(dravic_cli::record_end("x\ny\n", 2), 4u);
  // A quote left open ends at the first line end beyond the length limit.
  std::string open = "1,\"" + std::string(10, 'x') + "\n";
  const std::size_t first_lf = open.size() - 1;
  open += std::string(dravic_cli::kMaxRecord, 'y') + "\nnext\n";
  const std::size_t end = dravic_cli::record_end(open, 0);
  ASSERT_NE(end, npos);
  EXPECT_GT(end, dravic_cli::kMaxRecord);
  EXPECT_NE(end, first_lf + 1);
  EXPECT_EQ(open.substr(end), "next\n");
}

// Random field values of every awkward kind.
std::string random_value(std::mt19937& rng) {
  static const std::string kAlphabet =
      std::string("0123456789.e-+ ,;\"\r\nabc\t") + "\xef\xbb\xbf" + "\x80\xff\xc3\xa9";
  std::uniform_int_distribution<int> length(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string v;
  for (int n = length(rng); n > 0; --n) v += kAlphabet[pick(rng)];
  return v;
}

// A field as a writer of CSV might put it: as it is where that is safe, or
// quoted (always where CSV needs it, sometimes where it does not).
std::string random_field(std::mt19937& rng, const std::string& value, char delimiter = ',') {
  const char special[] = {delimiter, '"', '\r', '\n', '\0'};
  const bool needs = value.find_first_of(special) != npos;
  if (needs || rng() % 4 == 0) {
    std::string q = "\"";
    for (char c : value) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }
  return value;
}

// Through the writer and the reader with a comma, a tab (TSV) or a
// semicolon as the delimiter; the alphabet holds all three.
TEST(CliCsv, RandomFieldsRoundTrip) {
  std::mt19937 rng(20231);
  constexpr char kDelimiters[] = {',', '\t', ';'};
  for (int trial = 0; trial < 300; ++trial) {
    const char delimiter = kDelimiters[trial % 3];
    Records want;
    std::string text;
    const int rows = 1 + static_cast<int>(rng() % 6);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> values;
      const int n = 1 + static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) values.push_back(random_value(rng));
      for (int i = 0; i < n; ++i) {
        if (i > 0) text += delimiter;
        std::string out;
        dravic_cli::append_field(out, values[i], delimiter);
        text += rng() % 2 == 0 ? out : random_field(rng, values[i], delimiter);
      }
      text += rng() % 2 == 0 ? "\n" : "\r\n";
      want.push_back(values);
    }
    EXPECT_EQ(read_with_tool_reader(text, delimiter), want) << "trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// The tool fed random CSV.
// ---------------------------------------------------------------------------

// An independent strict reader of the tool's output (which is always well
// formed): a character state machine.
Records read_reference(const std::string& s) {
  Records out;
  std::vector<std::string> record;
  std::string field;
  enum { start, unquoted, quoted, quote_in_quoted } state = start;
  bool any = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    any = true;
    switch (state) {
      case start:
      case unquoted:
        if (c == '"' && state == start) {
          state = quoted;
        } else if (c == ',') {
          record.push_back(field);
          field.clear();
          state = start;
        } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
          // the CR of a CR LF: the LF ends the record
        } else if (c == '\n') {
          record.push_back(field);
          out.push_back(record);
          record.clear();
          field.clear();
          state = start;
          any = false;
        } else {
          field += c;
          state = unquoted;
        }
        break;
      case quoted:
        if (c == '"') {
          state = quote_in_quoted;
        } else {
          field += c;
        }
        break;
      case quote_in_quoted:
        if (c == '"') {
          field += '"';
          state = quoted;
        } else {
          state = unquoted;
          --i;  // the comma or line end after the closing quote
        }
        break;
    }
  }
  if (any) {
    record.push_back(field);
    out.push_back(record);
  }
  return out;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A numeric field's value: a number a user might write, with spaces at
// times, or junk.
std::string random_cell(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
      return random_value(rng);
    case 1:
      return " " + std::to_string(1 + rng() % 50) + " ";
    case 2:
      return std::to_string(rng() % 1000) + "e-3";
    default:
      return std::to_string(1 + rng() % 40) + "." + std::to_string(rng() % 100);
  }
}

TEST(CliCsv, ToolWritesEveryRowBackWithItsFields) {
  // Files of this process's own: the test tiers run side by side, each
  // with this test, and share the temporary directory.
  const std::string dir = ::testing::TempDir() + "dravic_csv_" + std::to_string(getpid()) + "_";
  const std::string in_path = dir + "in.csv";
  std::mt19937 rng(777);
  for (int trial = 0; trial < 12; ++trial) {
    std::string text = rng() % 2 == 0 ? "\xef\xbb\xbf" : "";
    const char* eol = rng() % 2 == 0 ? "\n" : "\r\n";
    text += std::string("x,df") + eol;
    Records rows;
    // Some inputs span many of the reader's blocks, cut inside quoted fields.
    const int count = trial % 4 == 3 ? 20000 : 50 + static_cast<int>(rng() % 400);
    for (int r = 0; r < count; ++r) {
      std::vector<std::string> values;
      const auto shape = rng() % 10;
      const int n = shape == 0 ? 1 : shape == 1 ? 3 + static_cast<int>(rng() % 2) : 2;
      for (int i = 0; i < n; ++i) values.push_back(random_cell(rng));
      if (shape == 2) values = {std::string(1 + rng() % 3, ' ')};  // a row of spaces
      std::string line;
      for (int i = 0; i < n && !(shape == 2 && i > 0); ++i) {
        if (i > 0) line += ',';
        line += random_field(rng, values[i]);
      }
      // A single empty value is an empty line, which the reader takes as a
      // row of one empty field: the same.
      text += line + (rng() % 3 == 0 ? "\r\n" : eol);
      rows.push_back(values);
    }
    {
      std::ofstream out(in_path, std::ios::binary);
      out << text;
    }
    // From the file with 1 and 2 jobs, and from a pipe with 3.
    std::string outputs[3];
    for (int j = 0; j < 3; ++j) {
      const std::string out_path = dir + "out" + std::to_string(j) + ".csv";
      const std::string tool = std::string("'") + DRAVIC_CLI_PROGRAM +
                               "' p --nonc 2 --csv --digits 6 --jobs " + std::to_string(j + 1);
      const std::string command =
          (j < 2 ? tool + " <'" + in_path + "'" : "cat '" + in_path + "' | " + tool) + " >'" +
          out_path + "' 2>/dev/null";
      const int status = std::system(command.c_str());
      ASSERT_NE(status, -1);
      outputs[j] = slurp(out_path);
    }
    EXPECT_EQ(outputs[0], outputs[1]) << "trial " << trial << ": --jobs 1 against 2";
    EXPECT_EQ(outputs[0], outputs[2]) << "trial " << trial << ": a file against a pipe";
    const Records got = read_reference(outputs[0]);
    ASSERT_EQ(got.size(), rows.size() + 1) << "trial " << trial;
    EXPECT_EQ(got[0], (std::vector<std::string>{"x", "df", "p", "q", "status", "error"}));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<std::string>& in = rows[r];
      const std::vector<std::string>& out = got[r + 1];
      ASSERT_GE(out.size(), 6u) << "trial " << trial << " row " << r;
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i], i < in.size() ? in[i] : std::string())
            << "trial " << trial << " row " << r << " field " << i;
      }
      // Fields beyond the header's columns follow the error column.
      const std::vector<std::string> extra(out.begin() + 6, out.end());
      const std::vector<std::string> want_extra(in.size() > 2 ? in.begin() + 2 : in.end(),
                                                in.end());
      EXPECT_EQ(extra, want_extra) << "trial " << trial << " row " << r;
      // A row is solved or says why not.
      EXPECT_NE(out[2].empty(), out[5].empty()) << "trial " << trial << " row " << r;
    }
  }
  std::remove(in_path.c_str());
  for (int j = 0; j < 3; ++j) std::remove((dir + "out" + std::to_string(j) + ".csv").c_str());
}

}  // namespace
