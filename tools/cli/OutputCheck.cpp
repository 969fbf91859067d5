/*
 * Buffers what a command prints, writes it to a descriptor, and turns a failed write into an exit
 * status. Text leaves the buffer through writeOut, which keeps the first failure in error_ and
 * refuses everything after it. checkOutput flushes and reports that kept reason, so it belongs
 * after the last of the printing.
 */
#include "cli/OutputCheck.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fb::cli {

namespace {

constexpr std::size_t outputBufferLength = 64 * 1024;

}  // namespace

DescriptorOutput::DescriptorOutput(int descriptor, bool byLine)
    : descriptor_(descriptor), byLine_(byLine), buffer_(outputBufferLength) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() { sync(); }

bool DescriptorOutput::writeOut(const char* bytes, std::size_t n) {
  if (error_ != 0) return false;  // the rest of the output is lost with the first failure
  while (n > 0) {
    const std::ptrdiff_t written = writeSome(descriptor_, bytes, n);
    if (written < 0) {
      // An interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      error_ = errno != 0 ? errno : EIO;
      return false;
    }
    // A short write is no failure: when 60 of 100 bytes are taken, the loop goes round for the
    // other 40.
    bytes += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

int DescriptorOutput::sync() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  // Emptied before the write, so bytes that fail are dropped, not sent twice, and overflow finds
  // room for its character afterwards.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return pending == 0 || writeOut(buffer_.data(), pending) ? 0 : -1;
}

int DescriptorOutput::overflow(int c) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  if (byLine_ && c == '\n' && sync() != 0) return traits_type::eof();
  return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize n) {
  const auto length = static_cast<std::size_t>(n);
  if (byLine_ && std::memchr(text, '\n', length) != nullptr) {
    // Held text was printed earlier and must go out first to keep the order.
    if (sync() != 0) return 0;
    return writeOut(text, length) ? n : 0;
  }
  if (length <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, length);
    pbump(static_cast<int>(n));
    return n;
  }
  // Larger than the room left: what is held goes first, then this in one write.
  if (sync() != 0) return 0;
  if (length < buffer_.size()) {
    std::memcpy(pptr(), text, length);
    pbump(static_cast<int>(n));
    return n;
  }
  return writeOut(text, length) ? n : 0;
}

int checkOutput(std::ostream& out, std::ostream& err, int status) {
  // Cleared so that a value left by some earlier call is not reported as the reason.
  errno = 0;
  out.flush();
  if (out.good()) return status;
  // errno is the flush's own only when the flush was what failed.
  const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
  const int reason = descriptor && descriptor->error() != 0 ? descriptor->error() : errno;
  err << "fieldbook-cli: " << writeErrorMessage;
  if (reason != 0) err << ": " << std::generic_category().message(reason);
  err << '\n';
  // A command that already failed keeps its own status: 3 stays 3, 0 becomes 1.
  return status == 0 ? 1 : status;
}

}  // namespace fb::cli
