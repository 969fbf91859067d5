#include "cli/OutputCheck.h"

#include <cerrno>
#include <system_error>

namespace fb::cli {

int checkOutput(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out.good()) return status;
  // errno is the flush's own only when the flush was what failed.
  const int reason = errno;
  err << "fieldbook-cli: " << writeErrorMessage;
  if (reason != 0) err << ": " << std::generic_category().message(reason);
  err << '\n';
  return status == 0 ? 1 : status;
}

}  // namespace fb::cli
