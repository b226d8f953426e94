// Fuzz target: the command-line tool's CSV reader (cli/csv.h, cli/
// record_reader.h) on arbitrary bytes.
//
// The cutting into records (record_end, as the tool's batch mode cuts):
//   - from 0, each record ends after its start and within the input, and
//     the records with the last one (the rest, where record_end finds no
//     end) cover the input exactly;
//   - a record that ends in the input ends with a line end, and its text
//     (record_text) is the record without that LF (and a CR before it); the
//     last record, which no line end ends, without a final CR.
// The fields (parse_record) of each record:
//   - a record whose fields are all well formed, written back with
//     append_field and commas, parses to the same values;
//   - every field value written back alone parses to itself, well formed.
// The reader (RecordReader) on the same bytes, from a memory file:
//   - record() gives the first record's text (as record_text), then next()
//     gives pieces that end at record ends, which with the first record and
//     its line end make up the input byte for byte, and consumed() is the
//     input's length at the end (inputs up to the record limit, so no record
//     is too long).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv.h"
#include "fuzz_check.h"
#include "record_reader.h"

namespace {

using dravic_cli::Field;
using dravic_cli::FieldProblem;

std::string written_back(const std::vector<Field>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    dravic_cli::append_field(out, fields[i].value);
  }
  return out;
}

void check_fields(std::string_view record) {
  std::vector<Field> fields;
  std::string scratch;
  dravic_cli::parse_record(record, fields, scratch);
  FUZZ_CHECK(!fields.empty(), "a record of %zu bytes has no fields", record.size());
  bool well_formed = true;
  for (const Field& f : fields) well_formed = well_formed && f.problem == FieldProblem::none;

  std::vector<Field> again;
  std::string again_scratch;
  for (const Field& f : fields) {
    std::string alone;
    dravic_cli::append_field(alone, f.value);
    dravic_cli::parse_record(alone, again, again_scratch);
    FUZZ_CHECK(
        again.size() == 1 && again[0].problem == FieldProblem::none && again[0].value == f.value,
        "a field of %zu bytes written back as %zu bytes parses to %zu fields", f.value.size(),
        alone.size(), again.size());
  }
  if (!well_formed) return;
  const std::string text = written_back(fields);
  dravic_cli::parse_record(text, again, again_scratch);
  FUZZ_CHECK(again.size() == fields.size(), "%zu fields written back parse to %zu", fields.size(),
             again.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FUZZ_CHECK(again[i].problem == FieldProblem::none && again[i].value == fields[i].value,
               "field %zu of %zu changes when written back", i, fields.size());
  }
}

// The records of `input` as the batch mode cuts them; checks the cutting.
std::vector<std::size_t> cut(std::string_view input) {
  std::vector<std::size_t> ends;
  std::size_t begin = 0;
  while (begin < input.size()) {
    std::size_t end = dravic_cli::record_end(input, begin);
    if (end == std::string_view::npos) {
      end = input.size();
    } else {
      FUZZ_CHECK(end > begin && end <= input.size() && input[end - 1] == '\n',
                 "record at %zu ends at %zu of %zu", begin, end, input.size());
    }
    const std::string_view text = dravic_cli::record_text(input, begin, end);
    const std::string_view whole = input.substr(begin, end - begin);
    // The last record, without a line end, drops a final CR too.
    const std::string_view rest = whole.substr(text.size());
    FUZZ_CHECK(
        whole.substr(0, text.size()) == text && (rest.empty() || rest == "\n" || rest == "\r\n" ||
                                                 (rest == "\r" && end == input.size())),
        "record at %zu: text of %zu bytes in %zu", begin, text.size(), whole.size());
    check_fields(text);
    ends.push_back(end);
    begin = end;
  }
  return ends;
}

void check_reader(std::string_view input, const std::vector<std::size_t>& ends) {
  const int fd = memfd_create("csv_fuzz", 0);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(fd, input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (written != input.size() || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return;
  }
  dravic_cli::RecordReader reader(fd, ',');
  std::string text;
  std::uint64_t lines = 0;
  std::string rebuilt;
  const dravic_cli::RecordReader::Got first = reader.record(text, lines);
  if (input.empty()) {
    FUZZ_CHECK(first == dravic_cli::RecordReader::Got::end, "an empty input gave a record");
  } else {
    FUZZ_CHECK(first == dravic_cli::RecordReader::Got::records, "the first record: %d",
               static_cast<int>(first));
    FUZZ_CHECK(text == dravic_cli::record_text(input, 0, ends[0]), "the first record's text");
    rebuilt.append(input.substr(0, ends[0]));
  }
  for (int guard = 0; guard < 1 << 20; ++guard) {
    const dravic_cli::RecordReader::Got got = reader.next(text, lines);
    if (got == dravic_cli::RecordReader::Got::end) break;
    FUZZ_CHECK(got == dravic_cli::RecordReader::Got::records, "a piece: %d", static_cast<int>(got));
    rebuilt.append(text);
    // Each piece ends at a record end (or at the input's end).
    bool at_end = rebuilt.size() == input.size();
    for (std::size_t e : ends) at_end = at_end || e == rebuilt.size();
    FUZZ_CHECK(at_end, "a piece ends at %zu, inside a record", rebuilt.size());
  }
  FUZZ_CHECK(rebuilt == input, "the pieces make %zu bytes of %zu", rebuilt.size(), input.size());
  FUZZ_CHECK(reader.consumed() == input.size() && reader.error() == 0,
             "consumed %llu of %zu, error %d", static_cast<unsigned long long>(reader.consumed()),
             input.size(), reader.error());
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::size_t> ends = cut(input);
  if (size <= dravic_cli::kMaxRecord) check_reader(input, ends);
  return 0;
}
