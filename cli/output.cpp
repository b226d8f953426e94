// Output that reports its failures: every byte the tool writes to standard
// output goes through write_all, and the first failed write (a full disk, a
// closed pipe with SIGPIPE ignored) ends the run with a message and a
// nonzero exit.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tool.h"

namespace dravic_cli {

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of 0 bytes for a nonempty buffer makes no progress.
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::string write_error(int error) {
  return std::string("dravic: cannot write to standard output: ") + std::strerror(error) + "\n";
}

}  // namespace dravic_cli
