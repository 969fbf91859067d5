#pragma once
/// @file
/// The last step of every command: what it printed must have reached its
/// output. A full disk or a closed pipe is an error, never exit status 0.

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

namespace fb::cli {

/// "write error": what is said when the output could not be written.
inline constexpr const char* writeErrorMessage = "write error";

/// The program's standard output as a stream buffer of its own that keeps
/// the system's reason when a write fails: by the end of the run, when the
/// failure is told, errno says something else or nothing.
class DescriptorOutput : public std::streambuf {
public:
  /// @p byLine: each line goes out as it ends (a terminal, where the lines
  /// and the messages on stderr must come in the order they were made);
  /// otherwise 64 KiB at a time.
  DescriptorOutput(int descriptor, bool byLine);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  /// The errno of the first write that failed; 0 when none did.
  int error() const noexcept { return error_; }

protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* text, std::streamsize n) override;
  int sync() override;

private:
  bool writeOut(const char* bytes, std::size_t n);

  int descriptor_;
  bool byLine_;
  int error_ = 0;
  std::vector<char> buffer_;
};

/// One write of up to @p n bytes to @p descriptor, as the system makes it:
/// the number of bytes it took, or −1 with errno set. (OutputCheck_posix.cpp,
/// OutputCheck_windows.cpp)
std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t n);

/// Flushes @p out. When that or any earlier write to @p out failed, says
/// "fieldbook-cli: write error" (with the system's reason when it gave one:
/// kept by a DescriptorOutput, else errno after the flush)
/// on @p err and returns 1 in place of a @p status of 0; returns @p status
/// otherwise.
int checkOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace fb::cli
