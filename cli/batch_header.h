// The batch mode's header: the columns it names and what every row of a
// batch shares; the reading of standard input's and files' errors, which the
// header and the rows share.
#ifndef DRAVIC_CLI_BATCH_HEADER_H
#define DRAVIC_CLI_BATCH_HEADER_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_reader.h"
#include "tool.h"

namespace dravic_cli {

// One input of the batch: its name in messages ("standard input" or the
// file's name) and what goes before a row's line number ("" when standard
// input is the only input, else the name and ": ").
struct Source {
  std::string name;
  std::string prefix;
};

// What every row of an input shares.
struct Job {
  BatchOptions options;
  // Each header field: the known quantity its column holds, or none for a
  // column that passes through.
  std::vector<std::optional<Quantity>> columns;
  std::vector<std::string> names;  // the header's fields as they came
  Parameters defaults;
};

// s without the spaces and tabs around it.
std::string_view trim(std::string_view s);

std::string read_error(const Source& source, int error);

// The header: the first record that is not blank (a UTF-8 byte-order mark
// before it skipped), its names checked against the subcommand and the
// options; the defaults of the known quantities it does not name. `lines`
// counts the line ends read. An empty optional either after a message on
// `err`, or with `empty` set when the input ends before a header (an empty
// input, or one of blank lines only), which is no error.
std::optional<Job> read_header(const BatchOptions& options, RecordReader& reader,
                               const Source& source, std::uint64_t& lines, bool& empty, int err);

// The output's header: the input's header fields, the results, status and
// error.
std::string output_header(const Job& job);

}  // namespace dravic_cli

#endif
