#include "cli/Commands.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "runtime/SystemFiles.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace fb::cli {

ScratchDirectory::ScratchDirectory() {
  std::error_code tempError;
  const std::filesystem::path base = std::filesystem::temp_directory_path(tempError);
  if (tempError) throw rt::IoError(rt::ioCodeFromErrno(tempError.value()), "the temporary folder (TMPDIR)");
  // A copy left by a run that was killed goes now; its name carries its process.
  for (std::filesystem::directory_iterator it(base, tempError), end; !tempError && it != end; it.increment(tempError)) {
    const std::string name = rt::fromFsPath(it->path().filename());
    if (name.rfind("fieldbook-cli-", 0) != 0) continue;
    const int pid = std::atoi(name.c_str() + 14);
    if (pid > 0 && !rt::processRunning(pid)) {
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
    }
  }
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path candidate =
        base / ("fieldbook-cli-" + std::to_string(rt::currentProcessId()) + "-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = rt::fromFsPath(candidate);
      return;
    }
    // Another directory of that name: try another name; anything else is a failure.
    if (error || attempt == 100)
      throw rt::IoError(rt::ioCodeFromErrno(error ? error.value() : EEXIST), rt::fromFsPath(candidate));
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::copyIn(const std::string& source) const {
  rt::ByteFile in(source, rt::ByteFile::Mode::Read);
  std::string name = rt::fromFsPath(rt::toFsPath(source).filename());
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  rt::ByteFile out(rt::fromFsPath(rt::toFsPath(path_) / rt::toFsPath(name)), rt::ByteFile::Mode::Create);
  // A piece at a time: a slot's player file runs to tens of megabytes.
  std::vector<std::uint8_t> piece(1024 * 1024);
  for (std::size_t n; (n = in.readSome(piece)) > 0;) out.write({piece.data(), n});
  out.close();
  in.close();
}

}  // namespace fb::cli
