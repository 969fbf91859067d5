#include "runtime/ByteFile.h"

#include "runtime/SystemFiles.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fb::rt {

namespace {

constexpr std::size_t refillAlignment = 4096;
static_assert(ByteFile::readAheadLength > refillAlignment);
static_assert(ByteFile::readAheadLength % refillAlignment == 0);
/// The first fill of a file reads two pages, not a whole window: most handles
/// read one record or a record count and close again. Two pages hold any
/// view() from where a fill starts. A walk's later refills read whole windows.
constexpr std::size_t firstFillLength = 2 * refillAlignment;
static_assert(ByteFile::readAheadLength >= firstFillLength);
constexpr std::align_val_t windowAlignment{refillAlignment};

/// The window of the last file closed on this thread, kept for the next one:
/// a fresh allocation of a window's size is new pages from the system, each
/// faulted in by the first read into it, and given back again at the close.
/// An open walks seven files one after the other.
class SpareWindow {
public:
  ~SpareWindow() { ::operator delete[](window_, windowAlignment); }
  std::uint8_t* take() {
    if (std::uint8_t* window = std::exchange(window_, nullptr)) return window;
    auto* window =
        static_cast<std::uint8_t*>(::operator new[](ByteFile::readAheadLength + ByteFile::viewSlack, windowAlignment));
    std::memset(window + ByteFile::readAheadLength, 0, ByteFile::viewSlack);
    return window;
  }
  void give(std::uint8_t* window) noexcept {
    if (window_) ::operator delete[](window_, windowAlignment);
    window_ = window;
  }

private:
  std::uint8_t* window_ = nullptr;
};
thread_local SpareWindow t_spareWindow;

// ---------------------------------------------------------------------------
// Fault injection

int g_failAt = 0;
int g_writesSeen = 0;

/// Counts one write-type operation; true when this one must fail.
bool injectedWriteFault() {
  ++g_writesSeen;
  return g_failAt > 0 && g_writesSeen == g_failAt;
}

bool asciiEqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
           return lower(x) == lower(y);
         });
}

/// True when @p path names something that exists and is not a regular file
/// (a directory, FIFO, socket or device), which is never opened.
bool existsButIsNoRegularFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(toFsPath(path), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

WriteObserver* setWriteObserver(WriteObserver* observer) noexcept {
  // Counted from 1 on, so that a handle knows when the number an observer
  // gave it belongs to one no longer set.
  ++detail::writeObserverGeneration;
  return std::exchange(detail::writeObserver, observer);
}

void ByteFile::newObserver(std::uint64_t oldLength) {
  // Noted bytes of an observer no longer set are for nobody: its operation
  // has ended.
  pendingCount_ = 0;
  if (!pending_) pending_ = std::make_unique_for_overwrite<ReplacedByte[]>(pendingCapacity);
  observedFile_ = detail::writeObserver->fileOf(path_, oldLength);
  observerGeneration_ = detail::writeObserverGeneration;
}

void ByteFile::showPending() {
  if (pendingCount_ == 0) return;
  // Forgotten only once seen: a held byte never reaches the OS unseen.
  if (detail::writeObserver && observerGeneration_ == detail::writeObserverGeneration)
    detail::writeObserver->beforeHeldWrites(observedFile_, {pending_.get(), pendingCount_});
  pendingCount_ = 0;
}

void ByteFile::observeHeld(std::size_t from, std::size_t n, std::span<const std::uint8_t> newBytes) {
  showPending();
  detail::writeObserver->beforeWrite(observedFileOf(batchedLength_), bufferStart_ + from, {buffer_.get() + from, n},
                                     newBytes);
}

namespace fault_injection {
void failNthWrite(int n) {
  g_failAt = n;
  g_writesSeen = 0;
}
void clear() { failNthWrite(0); }
int writesSeen() { return g_writesSeen; }
}  // namespace fault_injection

std::string matchFileNameCase(const std::string& path) {
  std::error_code ec;
  const auto fsPath = toFsPath(path);
  if (std::filesystem::exists(fsPath, ec)) return path;
  auto parent = fsPath.parent_path();
  if (parent.empty()) parent = ".";
  const std::string wanted = fromFsPath(fsPath.filename());
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    if (asciiEqualNoCase(fromFsPath(it->path().filename()), wanted)) return fromFsPath(it->path());
  }
  return path;
}

bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(toFsPath(matchFileNameCase(path)), ec);
}

ByteFile::ByteFile(std::string path, Mode mode) : path_(std::move(path)) {
  batched_ = mode == Mode::ReadWriteBatched;
  growthAllowed_ = mode == Mode::Create || mode == Mode::CreateNew;
  created_ = growthAllowed_;
  switch (mode) {
    case Mode::Read: openExisting(NativeFile::Open::Read); break;
    case Mode::ReadWrite:
    case Mode::ReadWriteBatched: openExisting(NativeFile::Open::ReadWrite); break;
    case Mode::Create: openCreated(); break;
    case Mode::CreateNew: openNew(); break;
  }
  if (batched_) {
    errno = 0;
    const std::int64_t length = file_.size();
    if (length < 0) {
      const int err = errno;
      file_ = NativeFile();
      fail(err);
    }
    batchedLength_ = static_cast<std::uint64_t>(length);
  }
}

void ByteFile::openExisting(NativeFile::Open how) {
  // Opened first and looked at after, through the open file: nothing can be
  // swapped in between.
  errno = 0;
  file_ = NativeFile(path_, how);
  int err = errno;  // before the look below, which may set errno of its own
  if (!file_.isOpen() && err == ENOENT) {
    // A game file is found whatever the letter case of its name.
    std::string matched = matchFileNameCase(path_);
    if (matched != path_) {
      path_ = std::move(matched);
      errno = 0;
      file_ = NativeFile(path_, how);
      err = errno;
    }
  }
  if (!file_.isOpen()) {
    // A directory, a socket, a FIFO: no byte file, whatever the system said.
    if (existsButIsNoRegularFile(path_)) throw IoError(io_code::accessDenied, path_);
    fail(err);
  }
  requireRegularFile();
}

void ByteFile::openCreated() {
  path_ = matchFileNameCase(path_);
  // Checked before opening: a folder, FIFO or device there is not opened at
  // all (not emptied, not waited on for a writer).
  if (existsButIsNoRegularFile(path_)) throw IoError(io_code::accessDenied, path_);
  if (injectedWriteFault()) throw IoError(io_code::diskFull, path_);
  errno = 0;
  file_ = NativeFile(path_, NativeFile::Open::Create);
  if (!file_.isOpen()) fail(errno);
  // Replaced between the check and the open, or a device: still no byte file.
  requireRegularFile();
}

void ByteFile::openNew() {
  if (injectedWriteFault()) throw IoError(io_code::diskFull, path_);
  errno = 0;
  file_ = NativeFile(path_, NativeFile::Open::CreateNew);
  if (!file_.isOpen()) fail(errno);
}

void ByteFile::requireRegularFile() {
  if (file_.isRegular()) return;
  file_ = NativeFile();
  throw IoError(io_code::accessDenied, path_);
}

ByteFile::~ByteFile() { closeSilently(); }

void ByteFile::WindowDelete::operator()(std::uint8_t* bytes) const noexcept { t_spareWindow.give(bytes); }

void ByteFile::closeSilently() noexcept {
  if (!file_.isOpen()) return;
  try {
    flush();
  } catch (...) {
    // Silent by contract; close() is the call that reports. A held byte the
    // observer could not be shown stays unwritten.
  }
  file_.close();
}

ByteFile::ByteFile(ByteFile&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::move(other.file_)),
      position_(other.position_),
      buffer_(std::move(other.buffer_)),
      bufferStart_(other.bufferStart_),
      bufferLength_(std::exchange(other.bufferLength_, 0)),
      batched_(other.batched_),
      growthAllowed_(other.growthAllowed_),
      created_(other.created_),
      batchedLength_(other.batchedLength_),
      heldStart_(std::exchange(other.heldStart_, noHeldStart)),
      heldEnd_(std::exchange(other.heldEnd_, 0)),
      observerGeneration_(other.observerGeneration_),
      observedFile_(other.observedFile_),
      pending_(std::move(other.pending_)),
      pendingCount_(std::exchange(other.pendingCount_, 0)),
      deferredBytes_(std::move(other.deferredBytes_)),
      deferred_(std::move(other.deferred_)) {}

ByteFile& ByteFile::operator=(ByteFile&& other) noexcept {
  if (this != &other) {
    closeSilently();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
    position_ = other.position_;
    buffer_ = std::move(other.buffer_);
    bufferStart_ = other.bufferStart_;
    bufferLength_ = std::exchange(other.bufferLength_, 0);
    batched_ = other.batched_;
    batchedLength_ = other.batchedLength_;
    observerGeneration_ = other.observerGeneration_;
    observedFile_ = other.observedFile_;
    pending_ = std::move(other.pending_);
    pendingCount_ = std::exchange(other.pendingCount_, 0);
    growthAllowed_ = other.growthAllowed_;
    created_ = other.created_;
    heldStart_ = std::exchange(other.heldStart_, noHeldStart);
    heldEnd_ = std::exchange(other.heldEnd_, 0);
    deferredBytes_ = std::move(other.deferredBytes_);
    deferred_ = std::move(other.deferred_);
  }
  return *this;
}

void ByteFile::failNotOpen() const { throw IoError(io_code::fileNotOpen, path_, position_); }

void ByteFile::failSkipBeforeStart() const { throw IoError(io_code::seekBeforeStart, path_, position_); }

void ByteFile::fail(int errnoValue) const {
  if (errnoValue == 0) throw IoError(io_code::accessDenied, path_, position_);
  throw IoError::fromErrno(errnoValue, path_, position_);
}

std::uint64_t ByteFile::size() {
  requireOpen();
  if (batched_) return batchedLength_;
  errno = 0;
  const std::int64_t length = file_.size();
  if (length < 0) fail(errno);
  return static_cast<std::uint64_t>(length);
}

void ByteFile::fillBuffer(std::uint64_t at) {
  showPending();  // held bytes may go out below
  // A refill starts on a page boundary at or before @p at, so the copy out of
  // the system's file cache is aligned (the index build measured a few per
  // cent faster than with refills from wherever the walk stood). When the walk
  // runs on past the window, the window's bytes from there on are moved to the
  // front and only what follows them is read, without a seek in a plain read.
  const std::uint64_t start = at - at % refillAlignment;
  const std::uint64_t oldEnd = bufferStart_ + bufferLength_;
  const bool goesOn = bufferLength_ > 0 && start >= bufferStart_ && start < oldEnd;
  const std::size_t kept = goesOn ? static_cast<std::size_t>(oldEnd - start) : 0;
  // The held span lives in the window about to be replaced. Its part in the
  // bytes kept stays held, to go out with the next window: a walk that writes
  // on every page then writes each page once, not the kept one twice.
  const std::size_t keptFrom = goesOn ? static_cast<std::size_t>(start - bufferStart_) : bufferLength_;
  std::size_t carriedStart = noHeldStart;
  std::size_t carriedEnd = 0;
  if (goesOn && heldEnd_ > keptFrom) {
    const std::size_t from = std::exchange(heldStart_, noHeldStart) / refillAlignment * refillAlignment;
    carriedStart = std::max(from, keptFrom) - keptFrom;
    carriedEnd = std::exchange(heldEnd_, 0) - keptFrom;
    if (from < keptFrom) writeWindowSpan(bufferStart_ + from, {buffer_.get() + from, keptFrom - from});
  } else {
    flushWindow();
  }
  const bool firstFill = !buffer_;
  if (firstFill) {
    buffer_.reset(t_spareWindow.take());
  }
  if (goesOn) std::memmove(buffer_.get(), buffer_.get() + (start - bufferStart_), kept);
  const std::size_t fillLength = firstFill && !batched_ ? firstFillLength : readAheadLength;
  bufferStart_ = start;
  bufferLength_ = kept;
  heldStart_ = carriedStart;
  heldEnd_ = carriedEnd;
  const std::uint64_t readFrom = start + kept;
  // A span kept back there must reach the file before the file is read.
  if (deferredMeets(readFrom, fillLength - kept)) writeDeferred();
  errno = 0;
  // A positioned read: no seek first, wherever the last read or write left off.
  const std::int64_t n = file_.readAt(readFrom, {buffer_.get() + kept, fillLength - kept});
  if (n < 0) fail(errno);  // the window keeps the bytes kept
  bufferLength_ = kept + static_cast<std::size_t>(n);
}

std::size_t ByteFile::readSome(std::span<std::uint8_t> out) {
  requireOpen();
  std::size_t done = 0;
  while (done < out.size()) {
    const bool inBuffer = position_ >= bufferStart_ && position_ < bufferStart_ + bufferLength_;
    if (!inBuffer) {
      fillBuffer(position_);
      if (position_ - bufferStart_ >= bufferLength_) break;  // end of file
    }
    const std::size_t from = static_cast<std::size_t>(position_ - bufferStart_);
    const std::size_t n = std::min(out.size() - done, bufferLength_ - from);
    std::memcpy(out.data() + done, buffer_.get() + from, n);
    done += n;
    position_ += n;
  }
  return done;
}

void ByteFile::readSlow(std::span<std::uint8_t> out) {
  const std::uint64_t start = position_;
  if (readSome(out) != out.size()) throw IoError(io_code::readBeyondEnd, path_, start);
}

std::span<const std::uint8_t> ByteFile::viewSlow(std::size_t n) {
  requireOpen();
  if (n > refillAlignment) throw std::length_error("ByteFile::view: more than the read-ahead can show");
  // A refill starts at most one alignment step before the position, so the
  // window then holds the n bytes unless the file ends first.
  if (!inBuffer(position_, n)) fillBuffer(position_);
  if (!inBuffer(position_, n)) {
    const std::uint64_t start = position_;
    position_ = std::max(position_, bufferStart_ + bufferLength_);  // as read() leaves it
    throw IoError(io_code::readBeyondEnd, path_, start);
  }
  const std::span<const std::uint8_t> bytes(buffer_.get() + (position_ - bufferStart_), n);
  position_ += n;
  return bytes;
}

std::uint8_t ByteFile::readU8Slow() {
  std::uint8_t byte = 0;
  read({&byte, 1});
  return byte;
}

std::uint16_t ByteFile::readU16() {
  const std::uint8_t low = readU8();
  const std::uint8_t high = readU8();
  return static_cast<std::uint16_t>(low | (high << 8));
}

std::uint32_t ByteFile::readU32() {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(readU8()) << shift;
  return value;
}

void ByteFile::beforeSystemWrite() {
  if (detail::writeObserver && !created_) detail::writeObserver->beforeSystemWrite();
  crashPoint();
}

void ByteFile::writeThrough(std::uint64_t at, std::span<const std::uint8_t> bytes) {
  beforeSystemWrite();
  if (injectedWriteFault()) throw IoError(io_code::diskFull, path_, at);
  errno = 0;
  const std::size_t written = file_.writeAt(at, bytes);
  if (written != bytes.size()) {
    const int err = errno;
    bufferLength_ = 0;
    fail(err == 0 ? ENOSPC : err);
  }
  if (batched_) batchedLength_ = std::max(batchedLength_, at + written);
}

bool ByteFile::holdWrite(std::span<const std::uint8_t> bytes) {
  if (position_ < bufferStart_ || position_ + bytes.size() > bufferStart_ + bufferLength_) return false;
  const auto from = static_cast<std::size_t>(position_ - bufferStart_);
  std::memcpy(buffer_.get() + from, bytes.data(), bytes.size());
  const std::size_t to = from + bytes.size();
  heldStart_ = std::min(heldStart_, from);
  heldEnd_ = std::max(heldEnd_, to);
  return true;
}

void ByteFile::flush() {
  flushWindow();
  writeDeferred();
}

void ByteFile::writeWindowSpan(std::uint64_t at, std::span<const std::uint8_t> bytes) {
  if (!detail::writeObserver || created_) {
    writeThrough(at, bytes);
    return;
  }
  deferred_.push_back({at, bytes.size()});
  deferredBytes_.insert(deferredBytes_.end(), bytes.begin(), bytes.end());
  if (deferredBytes_.size() >= deferredLimit) writeDeferred();
}

void ByteFile::writeDeferred() {
  std::size_t from = 0;
  for (const DeferredSpan& span : deferred_) {
    writeThrough(span.at, {deferredBytes_.data() + from, span.length});
    from += span.length;
  }
  deferred_.clear();
  deferredBytes_.clear();
}

bool ByteFile::deferredMeets(std::uint64_t at, std::size_t n) const {
  for (const DeferredSpan& span : deferred_)
    if (span.at < at + n && at < span.at + span.length) return true;
  return false;
}

void ByteFile::flushWindow() {
  showPending();
  if (heldEnd_ == 0) return;
  requireOpen();
  // Widened to whole pages of the window (the bytes around the changes are
  // as they were read, and no other handle writes this file): a copy between
  // page-aligned addresses, of whole pages, is the fast one for the system.
  const std::size_t start = std::exchange(heldStart_, noHeldStart) / refillAlignment * refillAlignment;
  const std::size_t end =
      std::min(bufferLength_, (std::exchange(heldEnd_, 0) + refillAlignment - 1) / refillAlignment * refillAlignment);
  writeWindowSpan(bufferStart_ + start, {buffer_.get() + start, end - start});
}

std::vector<std::uint8_t> ByteFile::bytesOnDisk(std::uint64_t at, std::size_t n) {
  std::vector<std::uint8_t> old(n);
  errno = 0;
  const std::int64_t got = file_.readAt(at, old);
  if (got < 0) fail(errno);
  old.resize(static_cast<std::size_t>(got));
  return old;
}

void ByteFile::write(std::span<const std::uint8_t> bytes) {
  requireOpen();
  if (bytes.empty()) return;
  bool held = batched_ && inBuffer(position_, bytes.size());
  if (batched_ && !held && bytes.size() <= refillAlignment && bufferLength_ > 0) {
    // A walk's write just past the window: the window moves on to it, as the
    // walk's next read would make it, instead of writing through at once and
    // reading the same page back with the next window.
    fillBuffer(position_);
    held = inBuffer(position_, bytes.size());
  }
  if (!held && !growthAllowed_ && position_ + bytes.size() > size())
    throw IoError(io_code::readBeyondEnd, path_, position_);
  if (detail::writeObserver && !created_) {
    // A held window is this file's only truth; elsewhere every write has
    // reached the OS, so the file itself holds the bytes being replaced.
    if (held) {
      observeHeld(static_cast<std::size_t>(position_ - bufferStart_), bytes.size(), bytes);
    } else {
      flush();
      const std::uint32_t file = observedFileOf(size());
      detail::writeObserver->beforeWrite(file, position_, bytesOnDisk(position_, bytes.size()), bytes);
    }
  }
  if (held && holdWrite(bytes)) {
    position_ += bytes.size();
    return;
  }
  flush();  // an earlier held write must not land after this one
  writeThrough(position_, bytes);
  // Keep the read-ahead in step with what is now in the file.
  const std::uint64_t end = position_ + bytes.size();
  const std::uint64_t bufferEnd = bufferStart_ + bufferLength_;
  if (position_ < bufferEnd && end > bufferStart_) {
    const std::uint64_t from = std::max(position_, bufferStart_);
    const std::uint64_t to = std::min(end, bufferEnd);
    std::memcpy(buffer_.get() + (from - bufferStart_), bytes.data() + (from - position_), to - from);
  }
  if (end > bufferEnd && position_ <= bufferEnd) bufferLength_ = 0;  // the file grew past the buffer
  position_ = end;
}

void ByteFile::writeU16(std::uint16_t value) {
  writeU8(static_cast<std::uint8_t>(value & 0xFF));
  writeU8(static_cast<std::uint8_t>(value >> 8));
}

void ByteFile::truncate(std::uint64_t length) {
  requireOpen();
  flush();
  if (detail::writeObserver && !created_) {
    const std::uint64_t oldLength = size();
    const std::size_t cut = length < oldLength ? static_cast<std::size_t>(oldLength - length) : 0;
    detail::writeObserver->beforeResize(observedFileOf(oldLength), length, bytesOnDisk(length, cut));
  }
  beforeSystemWrite();
  if (injectedWriteFault()) throw IoError(io_code::diskFull, path_, length);
  errno = 0;
  if (!file_.resize(length)) fail(errno);
  if (batched_) batchedLength_ = length;
  bufferLength_ = 0;
}

void ByteFile::close() {
  if (!file_.isOpen()) return;
  try {
    flush();
  } catch (...) {
    file_.close();
    throw;
  }
  errno = 0;
  if (!file_.close()) fail(errno);
}

}  // namespace fb::rt
