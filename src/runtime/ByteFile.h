#pragma once
/// @file
/// A file of bytes with the run time's I/O error codes.
///
/// Opened per user action and closed before the handler returns. Reads go
/// through a read-ahead buffer (the record walks are byte by byte); every write
/// reaches the operating system before the call returns, because two handles
/// on one file happen and the later write must win. The one exception is a
/// file opened as ReadWriteBatched by a whole-file walk that is its only user.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb::rt {

class ByteFile {
public:
  /// The length of the read-ahead window: 128 KiB measured fastest for the
  /// whole-file walks here (64 KiB cost a tenth more, 256 KiB no less).
  static constexpr std::size_t readAheadLength = 128 * 1024;
  /// The bytes just past a view() that may be read too (their values are
  /// unspecified): the walks copy names in whole words, without a loop over
  /// each name's length.
  static constexpr std::size_t viewSlack = 32;

  enum class Mode {
    Read,       ///< existing file, reading only
    ReadWrite,  ///< existing file, reading and writing in place
    Create,     ///< new or emptied file, reading and writing
    /// Existing file, reading and writing in place, for a walk over the whole
    /// file with no other handle on it. A write that falls inside the
    /// read-ahead window is held there; the window's changed span (with the
    /// unchanged bytes between, as they were read) reaches the OS in one write
    /// when the window moves on, on flush() and on close(). Any other write
    /// goes through at once, as in ReadWrite.
    ReadWriteBatched,
  };

  /// Opens @p path. An existing game file is found whatever the case of its
  /// name. Only a regular file is opened: a directory, FIFO or device gives
  /// "File access denied" without being opened (a FIFO would block).
  /// Throws IoError (2 missing, 5 access denied, …).
  ByteFile(std::string path, Mode mode);
  ~ByteFile();
  ByteFile(ByteFile&& other) noexcept;
  ByteFile& operator=(ByteFile&& other) noexcept;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  /// The path actually opened (after case matching).
  const std::string& path() const noexcept { return path_; }
  std::uint64_t position() const noexcept { return position_; }
  /// Current length of the file in bytes.
  std::uint64_t size();

  /// Moves the read/write position. Seeking past the end is allowed; the next
  /// read there fails with "Read beyond end of file".
  void seek(std::uint64_t offset) {
    requireOpen();
    position_ = offset;
  }
  /// Moves the position by @p delta bytes from where it is.
  void skip(std::int64_t delta) {
    requireOpen();
    if (delta < 0 && static_cast<std::uint64_t>(-delta) > position_) failSkipBeforeStart();
    position_ += static_cast<std::uint64_t>(delta);
  }

  /// Reads at the position and advances. Throws IoError 100 when the file
  /// ends first (the position is then left at the end of what was there).
  std::uint8_t readU8() {
    // Fast path for the byte-by-byte walks: the byte is in the read-ahead.
    if (stream_ && inBuffer(position_, 1)) return buffer_[static_cast<std::size_t>(position_++ - bufferStart_)];
    return readU8Slow();
  }
  std::uint16_t readU16();  ///< low byte first
  std::uint32_t readU32();  ///< least significant byte first
  void read(std::span<std::uint8_t> out) {
    if (stream_ && !out.empty() && inBuffer(position_, out.size())) {
      std::memcpy(out.data(), buffer_.get() + (position_ - bufferStart_), out.size());
      position_ += out.size();
      return;
    }
    readSlow(out);
  }
  /// Reads @p n bytes (at most 4 KiB) like read(), but hands them back as a
  /// view into the read-ahead instead of copying them: the record walks look
  /// at names where they lie. The view is valid until the next call on this
  /// file.
  std::span<const std::uint8_t> view(std::size_t n) {
    if (stream_ && inBuffer(position_, n)) {
      const std::span<const std::uint8_t> bytes(buffer_.get() + (position_ - bufferStart_), n);
      position_ += n;
      return bytes;
    }
    return viewSlow(n);
  }
  /// The bytes of the read-ahead from the position on, without reading any
  /// (empty when the position lies outside it); valid until the next call on
  /// this file. For walks that take a record apart where it lies and then
  /// skip() past it. viewSlack bytes past its end may be read too.
  std::span<const std::uint8_t> buffered() const {
    if (!stream_ || position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) return {};
    const auto from = static_cast<std::size_t>(position_ - bufferStart_);
    return {buffer_.get() + from, bufferLength_ - from};
  }
  /// Reads up to out.size() bytes; returns how many there were. Never throws
  /// for the end of the file.
  std::size_t readSome(std::span<std::uint8_t> out);

  /// Writes at the position and advances; the bytes reach the OS at once.
  /// A write that would reach past the end of the file fails with "Read
  /// beyond end of file" before a byte is written, unless allowGrowth() was
  /// called: only an append may make a file longer.
  void writeU8(std::uint8_t value);
  void writeU16(std::uint16_t value);  ///< low byte, then high byte
  void write(std::span<const std::uint8_t> bytes);

  /// Cuts or extends the file to @p length bytes.
  void truncate(std::uint64_t length);

  /// Lets writes reach past the end of the file (an append, an index file
  /// written anew). Files opened with Mode::Create may always grow.
  void allowGrowth() noexcept { growthAllowed_ = true; }

  /// Hands held writes (ReadWriteBatched) to the OS. Throws IoError.
  void flush();

  /// Closes the file, reporting a failure (of held writes too). The
  /// destructor closes silently, handing held writes to the OS as it can.
  void close();

private:
  bool inBuffer(std::uint64_t at, std::size_t n) const {
    return at >= bufferStart_ && at - bufferStart_ + n <= bufferLength_;
  }
  std::uint8_t readU8Slow();
  void readSlow(std::span<std::uint8_t> out);
  std::span<const std::uint8_t> viewSlow(std::size_t n);
  void fillBuffer(std::uint64_t at);
  void closeSilently() noexcept;
  /// Up to @p n bytes from @p at as the OS has them, past the read-ahead.
  std::vector<std::uint8_t> bytesOnDisk(std::uint64_t at, std::size_t n);
  void writeThrough(std::uint64_t at, std::span<const std::uint8_t> bytes);
  bool holdWrite(std::span<const std::uint8_t> bytes);
  [[noreturn]] void fail(int errnoValue) const;
  [[noreturn]] void failNotOpen() const;
  [[noreturn]] void failSkipBeforeStart() const;
  void requireOpen() const {
    if (!stream_) failNotOpen();
  }

  std::string path_;
  std::FILE* stream_ = nullptr;
  std::uint64_t position_ = 0;
  struct WindowDelete {
    void operator()(std::uint8_t* bytes) const noexcept;
  };
  /// The read-ahead window, readAheadLength bytes, page-aligned: the system
  /// copies out of its file cache into a page-aligned address several times
  /// faster. Allocated at the first read, never zeroed.
  std::unique_ptr<std::uint8_t[], WindowDelete> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  /// Where the stream stands after this object's last read or write of it,
  /// or unknownStreamPosition; a refill that goes on from there needs no seek.
  static constexpr std::uint64_t unknownStreamPosition = ~std::uint64_t{0};
  std::uint64_t streamPosition_ = unknownStreamPosition;
  bool batched_ = false;
  bool growthAllowed_ = false;
  /// Opened with Mode::Create: a file made anew, whose writes no observer
  /// sees (there is nothing of it to put back).
  bool created_ = false;
  /// The changed span of the read-ahead window not yet written, as offsets
  /// into buffer_; empty when heldEnd_ is 0.
  std::size_t heldStart_ = 0;
  std::size_t heldEnd_ = 0;
};

/// Finds an existing file whatever the letter case of its name (the last path
/// component only). Returns @p path unchanged when it exists or has no match.
std::string matchFileNameCase(const std::string& path);

/// True when a regular file lies at @p path, whatever the letter case of its name.
bool isRegularFile(const std::string& path);

/// Sees every write and truncation of an existing file (one not opened with
/// Mode::Create) before it happens, with the bytes it replaces: the undo
/// journal of a writing operation.
class WriteObserver {
public:
  virtual ~WriteObserver() = default;
  /// @p oldBytes: what @p path holds from @p offset on over the write's length
  /// (shorter where the file ends first); @p oldLength: the file's length
  /// before the write.
  virtual void beforeWrite(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> oldBytes,
                           std::uint64_t oldLength) = 0;
};

/// Sets the process-wide observer of writes (nullptr: none); returns the one
/// it replaces.
WriteObserver* setWriteObserver(WriteObserver* observer) noexcept;

/// Test seam: makes the n-th write-type operation (write, truncate, create)
/// from now fail with "Disk full", as a full disk would. 0 switches it off.
namespace fault_injection {
void failNthWrite(int n);
void clear();
/// Write-type operations seen since the last failNthWrite/clear.
int writesSeen();
}  // namespace fault_injection

}  // namespace fb::rt
