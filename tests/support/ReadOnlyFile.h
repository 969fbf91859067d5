#pragma once
// A file this process cannot open for writing, also when the tests run as
// root, as CI runs them. Root writes a file without write permission, so for
// root the file also gets the file system's immutable flag (ext4, xfs, btrfs;
// it takes CAP_LINUX_IMMUTABLE), which is taken off again at the end so the
// directory can be removed. On Windows the read-only attribute stops every
// user (Wine run by root ignores it, and the file then says so).

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace fb::test {

class ReadOnlyFile {
public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read);
#ifndef _WIN32
    if (::geteuid() == 0) failure_ = setImmutable(true);
#endif
    if (failure_.empty() && std::fstream(path_, std::ios::in | std::ios::out | std::ios::binary).is_open())
      failure_ = "the file stays writable for this process";
  }
  ~ReadOnlyFile() {
    if (immutable_) setImmutable(false);
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  /// Empty when the file is read-only for this process; otherwise why it is not.
  const std::string& failure() const { return failure_; }

private:
  /// Sets or clears the immutable flag; returns why it could not, or nothing.
  std::string setImmutable(bool on) {
#ifdef __linux__
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return std::string("cannot open the file: ") + std::strerror(errno);
    int flags = 0;
    std::string why;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
      why = std::string("the file system keeps no file flags: ") + std::strerror(errno);
    } else {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
        why = std::string("the immutable flag cannot be set: ") + std::strerror(errno);
      else immutable_ = on;
    }
    ::close(fd);
    return why;
#else
    (void)on;
    return "running as root, and no immutable flag on this system";
#endif
  }

  std::string path_;
  std::string failure_;
  bool immutable_ = false;
};

}  // namespace fb::test
