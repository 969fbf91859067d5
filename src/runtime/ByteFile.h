#pragma once
/// @file
/// A file of bytes with the run time's I/O error codes.
///
/// Opened per user action and closed before the handler returns. Reads go
/// through a read-ahead buffer (the record walks are byte by byte); every write
/// reaches the operating system before the call returns, because two handles
/// on one file happen and the later write must win. The one exception is a
/// file opened as ReadWriteBatched by a whole-file walk that is its only user.

#include "runtime/SystemFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb::rt {

class WriteObserver;

namespace detail {
/// The process-wide observer of writes (setWriteObserver) and the count of
/// its changes, here so that the inline write path sees them at once.
inline WriteObserver* writeObserver = nullptr;
inline std::uint64_t writeObserverGeneration = 0;
}  // namespace detail

/// A byte that a held write replaced: where it was and what it held, in one
/// word (a repair's journal keeps tens of thousands of them).
class ReplacedByte {
public:
  /// The largest offset one word holds with its byte: 2^56 - 1.
  static constexpr std::uint64_t maxOffset = (std::uint64_t{1} << 56) - 1;

  ReplacedByte() = default;
  /// @p offset: at most maxOffset.
  constexpr ReplacedByte(std::uint64_t offset, std::uint8_t old) : packed_(offset << 8 | old) {}
  constexpr std::uint64_t offset() const { return packed_ >> 8; }
  constexpr std::uint8_t old() const { return static_cast<std::uint8_t>(packed_ & 0xFF); }

private:
  std::uint64_t packed_;
};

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
    /// A file made anew that must not exist yet, reading and writing: an
    /// existing file or a symbolic link in its place is never opened
    /// (IoError with the system's EEXIST).
    CreateNew,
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
  /// Current length of the file in bytes (of the open file, not of whatever
  /// its path names now).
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
    if (file_.isOpen() && inBuffer(position_, 1)) return buffer_[static_cast<std::size_t>(position_++ - bufferStart_)];
    return readU8Slow();
  }
  std::uint16_t readU16();  ///< low byte first
  std::uint32_t readU32();  ///< least significant byte first
  void read(std::span<std::uint8_t> out) {
    if (file_.isOpen() && !out.empty() && inBuffer(position_, out.size())) {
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
    if (file_.isOpen() && inBuffer(position_, n)) {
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
  std::span<const std::uint8_t> buffered() const { return bufferedAt(position_); }
  /// As buffered(), from @p at on, wherever the position is: a walk that
  /// keeps its own place asks for the next record without a seek to it.
  std::span<const std::uint8_t> bufferedAt(std::uint64_t at) const {
    if (!file_.isOpen() || at < bufferStart_ || at >= bufferStart_ + bufferLength_) return {};
    const auto from = static_cast<std::size_t>(at - bufferStart_);
    return {buffer_.get() + from, bufferLength_ - from};
  }
  /// Reads up to out.size() bytes; returns how many there were. Never throws
  /// for the end of the file.
  std::size_t readSome(std::span<std::uint8_t> out);

  /// Writes at the position and advances; the bytes reach the OS at once.
  /// A write that would reach past the end of the file fails with "Read
  /// beyond end of file" before a byte is written, unless allowGrowth() was
  /// called: only an append may make a file longer.
  void writeU8(std::uint8_t value) {
    // Fast path for the repairs, which replace one byte of many records.
    if (batched_ && file_.isOpen() && inBuffer(position_, 1)) {
      holdU8(value);
      return;
    }
    write({&value, 1});
  }
  void writeU16(std::uint16_t value);  ///< low byte, then high byte
  void write(std::span<const std::uint8_t> bytes);

  /// For the repairs' walks over a ReadWriteBatched file: when the byte at
  /// @p at lies in the read-ahead, raises it to @p atLeast where it is lower
  /// (a held write, as writeU8 makes it, chosen without a branch on the byte:
  /// the repairs meet such bytes at random) and returns true. Otherwise
  /// changes nothing and returns false, and the caller reads and writes
  /// through the ordinary calls. The position is left alone.
  bool raiseHeldU8(std::uint64_t at, std::uint8_t atLeast) {
    if (!batched_ || !file_.isOpen() || !inBuffer(at, 1)) return false;
    const auto from = static_cast<std::size_t>(at - bufferStart_);
    const std::uint8_t old = buffer_[from];
    const bool raise = old < atLeast;
    if (detail::writeObserver) notePending(at, old, raise);
    buffer_[from] = raise ? atLeast : old;
    // The held span takes this byte in only where it changed, by arithmetic
    // rather than a branch: all ones where it did not change.
    const std::size_t unchanged = static_cast<std::size_t>(raise) - 1;
    heldStart_ = std::min(heldStart_, from | unchanged);
    heldEnd_ = std::max(heldEnd_, (from + 1) & ~unchanged);
    return true;
  }

  /// Cuts or extends the file to @p length bytes.
  void truncate(std::uint64_t length);

  /// Lets writes reach past the end of the file (an append, an index file
  /// written anew). Files opened with Mode::Create may always grow.
  void allowGrowth() noexcept { growthAllowed_ = true; }

  /// Hands held writes (ReadWriteBatched) to the OS. Throws IoError.
  void flush();

  /// How many bytes of window spans a journaled ReadWriteBatched file keeps
  /// back before it hands them to the OS in one go: each hand-over makes the
  /// journal durable first (a sync), so a repair syncs a few times, not once
  /// per window.
  static constexpr std::size_t deferredLimit = 4 * 1024 * 1024;

  /// Closes the file, reporting a failure (of held writes too). The
  /// destructor closes silently, handing held writes to the OS as it can.
  void close();

private:
  bool inBuffer(std::uint64_t at, std::size_t n) const {
    return at >= bufferStart_ && at - bufferStart_ + n <= bufferLength_;
  }
  /// Opens the existing regular file at path_ (after case matching).
  void openExisting(NativeFile::Open how);
  /// Makes the file at path_, or empties the one there (found whatever the
  /// case of its name).
  void openCreated();
  /// Makes the file at path_ anew, failing when anything is there.
  void openNew();
  /// Closes the file and says "File access denied" unless it is a regular file.
  void requireRegularFile();
  std::uint8_t readU8Slow();
  void readSlow(std::span<std::uint8_t> out);
  std::span<const std::uint8_t> viewSlow(std::size_t n);
  void fillBuffer(std::uint64_t at);
  void closeSilently() noexcept;
  /// Up to @p n bytes from @p at as the OS has them, past the read-ahead.
  std::vector<std::uint8_t> bytesOnDisk(std::uint64_t at, std::size_t n);
  void writeThrough(std::uint64_t at, std::span<const std::uint8_t> bytes);
  /// A window span whose held writes go out: kept back (deferred_) while a
  /// journal observes the file, written through otherwise.
  void writeWindowSpan(std::uint64_t at, std::span<const std::uint8_t> bytes);
  /// Writes the held span of the window (not the spans kept back).
  void flushWindow();
  /// Hands the spans kept back to the OS, in the order they were kept.
  void writeDeferred();
  /// Whether a span kept back meets [at, at + n).
  bool deferredMeets(std::uint64_t at, std::size_t n) const;
  bool holdWrite(std::span<const std::uint8_t> bytes);
  /// A held write of one byte at the position, inside the window.
  void holdU8(std::uint8_t value) {
    const auto from = static_cast<std::size_t>(position_ - bufferStart_);
    if (detail::writeObserver) notePending(position_, buffer_[from], buffer_[from] != value);
    buffer_[from] = value;
    heldStart_ = std::min(heldStart_, from);
    heldEnd_ = std::max(heldEnd_, from + 1);
    ++position_;
  }
  /// Shows the observer the @p n window bytes from @p from before a held
  /// write replaces them (a held write is of a ReadWriteBatched file, never
  /// of one made anew).
  /// @p newBytes: what the write puts there (empty: not known here).
  void observeHeld(std::size_t from, std::size_t n, std::span<const std::uint8_t> newBytes);
  /// Lets the observer make its notes durable, then passes a crash point.
  void beforeSystemWrite();
  /// Notes the byte a held one-byte write at @p at replaces (when
  /// @p replaced: the note is made either way, so that the caller need not
  /// branch), for the observer to see before the byte reaches the OS.
  void notePending(std::uint64_t at, std::uint8_t old, bool replaced) {
    observedFileOf(batchedLength_);
    if (at > ReplacedByte::maxOffset) [[unlikely]] {
      if (replaced) observeHeld(static_cast<std::size_t>(at - bufferStart_), 1, {});
      return;
    }
    pending_[pendingCount_] = ReplacedByte(at, old);
    pendingCount_ += replaced ? 1 : 0;
    if (pendingCount_ == pendingCapacity) showPending();
  }
  /// Shows the observer the bytes noted so far. Called before any held byte
  /// reaches the OS and before the observer sees any other write of this
  /// file, so that it sees every write in order.
  void showPending();
  std::uint32_t observedFileOf(std::uint64_t oldLength) {
    if (observerGeneration_ != detail::writeObserverGeneration) newObserver(oldLength);
    return observedFile_;
  }
  void newObserver(std::uint64_t oldLength);
  [[noreturn]] void fail(int errnoValue) const;
  [[noreturn]] void failNotOpen() const;
  [[noreturn]] void failSkipBeforeStart() const;
  void requireOpen() const {
    if (!file_.isOpen()) failNotOpen();
  }

  std::string path_;
  NativeFile file_;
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
  bool batched_ = false;
  bool growthAllowed_ = false;
  /// Opened with Mode::Create: a file made anew, whose writes no observer
  /// sees (there is nothing of it to put back).
  bool created_ = false;
  /// The file's length in ReadWriteBatched mode, kept here as this object
  /// writes: the file has no other user, and a journaled walk asks for the
  /// length at every write.
  std::uint64_t batchedLength_ = 0;
  /// The changed span of the read-ahead window not yet written, as offsets
  /// into buffer_; empty when heldEnd_ is 0 (heldStart_ is then noHeldStart,
  /// so that a write widens the span with a min and a max alone).
  static constexpr std::size_t noHeldStart = ~std::size_t{0};
  std::size_t heldStart_ = noHeldStart;
  std::size_t heldEnd_ = 0;
  /// The observer's number for this file (WriteObserver::fileOf), valid
  /// while the observer set is the one of observerGeneration_; 0 is none.
  std::uint64_t observerGeneration_ = 0;
  std::uint32_t observedFile_ = 0;
  /// The bytes one-byte held writes replaced that the observer has not seen
  /// yet: shown to it a few hundred at a time, not in one call each.
  /// Allocated with the first number an observer gives this file.
  static constexpr std::size_t pendingCapacity = 512;
  std::unique_ptr<ReplacedByte[]> pending_;
  std::size_t pendingCount_ = 0;
  /// Window spans kept back (writeWindowSpan): their bytes back to back, and
  /// where each goes.
  struct DeferredSpan {
    std::uint64_t at;
    std::size_t length;
  };
  std::vector<std::uint8_t> deferredBytes_;
  std::vector<DeferredSpan> deferred_;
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
  /// Called before a handle's first write under this observer: the number
  /// the observer knows @p path by from now on, and the file's length
  /// before that write. Two handles on one path get the same number.
  virtual std::uint32_t fileOf(const std::string& path, std::uint64_t oldLength) = 0;
  /// @p oldBytes: what file number @p file holds from @p offset on over the
  /// write's length (shorter where the file ends first); @p newBytes: what the
  /// write puts there (empty when the caller cannot tell: take it as a change).
  virtual void beforeWrite(std::uint32_t file, std::uint64_t offset, std::span<const std::uint8_t> oldBytes,
                           std::span<const std::uint8_t> newBytes) = 0;
  /// Before file number @p file is cut or extended to @p length; @p cutBytes:
  /// what it holds from @p length on (empty when it grows).
  virtual void beforeResize(std::uint32_t file, std::uint64_t length, std::span<const std::uint8_t> cutBytes) = 0;
  /// Called just before bytes of an observed file reach the system, after
  /// every note of them above: the moment the observer's record of the old
  /// bytes must be durable. May throw; the bytes are then not written.
  virtual void beforeSystemWrite() = 0;
  /// Held one-byte writes of file number @p file, in the order they were
  /// made, each with the byte it replaced; shown before they reach the OS.
  virtual void beforeHeldWrites(std::uint32_t file, std::span<const ReplacedByte> replaced) = 0;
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
