// The batch mode's header: the columns it names and what every row of a
// batch shares; the reading of numbers' spaces and of standard input's
// errors, which the header and the rows share.
#ifndef DRAVIC_CLI_BATCH_HEADER_H
#define DRAVIC_CLI_BATCH_HEADER_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_reader.h"
#include "tool.h"

namespace dravic_cli {

// What every row of a batch shares.
struct Job {
  BatchOptions options;
  std::vector<Quantity> columns;
  Parameters defaults;
};

// s without the spaces and tabs around it.
std::string_view trim(std::string_view s);

std::string read_error(int error);

// The header: the first record that is not blank (a UTF-8 byte-order mark
// before it skipped), its names checked against the subcommand and the
// options; the defaults of the known quantities it does not name. `lines`
// counts the line ends read. An empty optional after a message on `err`.
std::optional<Job> read_header(const BatchOptions& options, RecordReader& reader,
                               std::uint64_t& lines, int err);

// The output's header: the input columns, the results, status and error.
std::string output_header(const Job& job);

}  // namespace dravic_cli

#endif
