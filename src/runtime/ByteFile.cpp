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

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>

namespace fb::rt {

namespace {

constexpr std::size_t kRefillAlignment = 4096;
static_assert(ByteFile::readAheadLength > kRefillAlignment);
static_assert(ByteFile::readAheadLength % kRefillAlignment == 0);
/// The first fill of a file reads two pages, not a whole window: most handles
/// read one record or a record count and close again. Two pages hold any
/// view() from where a fill starts. A walk's later refills read whole windows.
constexpr std::size_t kFirstFillLength = 2 * kRefillAlignment;
static_assert(ByteFile::readAheadLength >= kFirstFillLength);
constexpr std::align_val_t kWindowAlignment{kRefillAlignment};

/// The window of the last file closed on this thread, kept for the next one:
/// a fresh allocation of a window's size is new pages from the system, each
/// faulted in by the first read into it, and given back again at the close.
/// An open walks seven files one after the other.
class SpareWindow {
public:
  ~SpareWindow() { ::operator delete[](window_, kWindowAlignment); }
  std::uint8_t* take() {
    if (std::uint8_t* window = std::exchange(window_, nullptr)) return window;
    auto* window = static_cast<std::uint8_t*>(
        ::operator new[](ByteFile::readAheadLength + ByteFile::viewSlack, kWindowAlignment));
    std::memset(window + ByteFile::readAheadLength, 0, ByteFile::viewSlack);
    return window;
  }
  void give(std::uint8_t* window) noexcept {
    if (window_) ::operator delete[](window_, kWindowAlignment);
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

// ---------------------------------------------------------------------------
// Stream helpers that hide the platform's 64-bit calls

std::FILE* openStream(const std::string& path, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(toFsPath(path).c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

int seekStream(std::FILE* stream, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(stream, static_cast<__int64>(offset), SEEK_SET);
#else
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET);
#endif
}

bool asciiEqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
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

/// False when @p stream is a device, not a file on a disk: on Windows the
/// names "NUL", "CON", "COM1" and the like open a device in any directory,
/// and the file system's status does not say so.
bool isDiskFile(std::FILE* stream) {
#ifdef _WIN32
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) == FILE_TYPE_DISK;
#else
  (void)stream;
  return true;
#endif
}

/// The length of the open file behind @p stream, or -1 with errno set: a
/// status of the open file, not a second lookup of its path.
std::int64_t streamLength(std::FILE* stream) {
#ifdef _WIN32
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0) return -1;
#else
  struct stat status;
  if (::fstat(fileno(stream), &status) != 0) return -1;
#endif
  return static_cast<std::int64_t>(status.st_size);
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
  if (mode == Mode::CreateNew) {
    if (injectedWriteFault()) throw IoError(io_code::diskFull, path_);
    openNew();
    return;
  }
#ifndef _WIN32
  if (mode != Mode::Create) {
    openExisting(mode == Mode::Read);
    return;
  }
#endif
  path_ = matchFileNameCase(path_);
  // Checked before opening: opening a FIFO waits for a writer, for ever.
  if (existsButIsNoRegularFile(path_)) throw IoError(io_code::accessDenied, path_);
  if (mode == Mode::Create && injectedWriteFault()) throw IoError(io_code::diskFull, path_);
  const char* fopenMode = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
  errno = 0;
  stream_ = openStream(path_, fopenMode);
  if (!stream_) fail(errno);
  unbuffer();
  // Replaced between the check and the open, or a device: still no byte file.
  if (existsButIsNoRegularFile(path_) || !isDiskFile(stream_)) {
    std::fclose(stream_);
    stream_ = nullptr;
    throw IoError(io_code::accessDenied, path_);
  }
  if (batched_) {
    const std::int64_t length = streamLength(stream_);
    if (length < 0) {
      const int err = errno;
      std::fclose(std::exchange(stream_, nullptr));
      fail(err);
    }
    batchedLength_ = static_cast<std::uint64_t>(length);
  }
}

void ByteFile::unbuffer() {
  // The read-ahead and the held span are this class's own buffering; a second
  // one in the C library would split each write in two and make every seek
  // read the bytes up to the next block boundary.
  std::setvbuf(stream_, nullptr, _IONBF, 0);
}

#ifndef _WIN32
void ByteFile::openExisting(bool readOnly) {
  // Opened first and looked at after, through the open file: nothing can be
  // swapped in between. O_NONBLOCK keeps a FIFO from waiting for a writer;
  // on a regular file it has no effect. O_NOCTTY: a terminal never becomes
  // this process's.
  const int flags = (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path_.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    // A game file is found whatever the letter case of its name.
    std::string matched = matchFileNameCase(path_);
    if (matched != path_) {
      path_ = std::move(matched);
      fd = ::open(path_.c_str(), flags);
    }
  }
  if (fd < 0) {
    const int err = errno;
    // A directory, a socket, a FIFO: no byte file, whatever open() said.
    if (existsButIsNoRegularFile(path_)) throw IoError(io_code::accessDenied, path_);
    fail(err);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int err = errno;
    ::close(fd);
    fail(err);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    throw IoError(io_code::accessDenied, path_);
  }
  stream_ = ::fdopen(fd, readOnly ? "rb" : "r+b");
  if (!stream_) {
    const int err = errno;
    ::close(fd);
    fail(err);
  }
  unbuffer();
  if (batched_) batchedLength_ = static_cast<std::uint64_t>(status.st_size);
}
#endif

void ByteFile::openNew() {
  // O_EXCL with O_CREAT never opens what is there, a symbolic link included.
#ifdef _WIN32
  const int fd = _wopen(toFsPath(path_).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) fail(errno);
  stream_ = _wfdopen(fd, L"w+b");
  if (!stream_) {
    const int err = errno;
    _close(fd);
    fail(err);
  }
#else
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno);
  stream_ = ::fdopen(fd, "w+b");
  if (!stream_) {
    const int err = errno;
    ::close(fd);
    fail(err);
  }
#endif
  unbuffer();
}

ByteFile::~ByteFile() { closeSilently(); }

void ByteFile::WindowDelete::operator()(std::uint8_t* bytes) const noexcept {
  t_spareWindow.give(bytes);
}

void ByteFile::closeSilently() noexcept {
  if (!stream_) return;
  try {
    flush();
  } catch (...) {
    // Silent by contract; close() is the call that reports. A held byte the
    // observer could not be shown stays unwritten.
  }
  if (stream_) std::fclose(std::exchange(stream_, nullptr));
}

ByteFile::ByteFile(ByteFile&& other) noexcept
    : path_(std::move(other.path_)),
      stream_(std::exchange(other.stream_, nullptr)),
      position_(other.position_),
      buffer_(std::move(other.buffer_)),
      bufferStart_(other.bufferStart_),
      bufferLength_(std::exchange(other.bufferLength_, 0)),
      streamPosition_(std::exchange(other.streamPosition_, unknownStreamPosition)),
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
    stream_ = std::exchange(other.stream_, nullptr);
    position_ = other.position_;
    buffer_ = std::move(other.buffer_);
    bufferStart_ = other.bufferStart_;
    bufferLength_ = std::exchange(other.bufferLength_, 0);
    streamPosition_ = std::exchange(other.streamPosition_, unknownStreamPosition);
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
  const std::int64_t length = streamLength(stream_);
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
  const std::uint64_t start = at - at % kRefillAlignment;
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
    const std::size_t from = std::exchange(heldStart_, noHeldStart) / kRefillAlignment * kRefillAlignment;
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
  const std::size_t fillLength = firstFill && !batched_ ? kFirstFillLength : readAheadLength;
  bufferStart_ = start;
  bufferLength_ = kept;
  heldStart_ = carriedStart;
  heldEnd_ = carriedEnd;
  const std::uint64_t readFrom = start + kept;
  // A span kept back there must reach the file before the file is read.
  if (deferredMeets(readFrom, fillLength - kept)) writeDeferred();
  errno = 0;
#ifdef _WIN32
  if (streamPosition_ != readFrom) {
    streamPosition_ = unknownStreamPosition;
    if (seekStream(stream_, readFrom) != 0) fail(errno);  // the window keeps the bytes kept
  }
  const std::size_t n = std::fread(buffer_.get() + kept, 1, fillLength - kept, stream_);
  if (std::ferror(stream_)) {
    std::clearerr(stream_);
    streamPosition_ = unknownStreamPosition;
    fail(errno);
  }
  std::clearerr(stream_);
  streamPosition_ = readFrom + n;
#else
  // Positioned reads: no seek first, wherever the last read or write left off.
  std::size_t n = 0;
  while (n < fillLength - kept) {
    const ssize_t got =
        ::pread(fileno(stream_), buffer_.get() + kept + n, fillLength - kept - n, static_cast<off_t>(readFrom + n));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);  // the window keeps the bytes kept
    if (got == 0) break;
    n += static_cast<std::size_t>(got);
  }
#endif
  bufferLength_ = kept + n;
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
  if (n > kRefillAlignment) throw std::length_error("ByteFile::view: more than the read-ahead can show");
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
  streamPosition_ = unknownStreamPosition;
  errno = 0;
#ifdef _WIN32
  if (seekStream(stream_, at) != 0) fail(errno);
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  const bool flushed = std::fflush(stream_) == 0;
#else
  // Positioned writes: no seek first (the stream holds no bytes of its own).
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::pwrite(fileno(stream_), bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(at + written));
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  const bool flushed = true;
#endif
  if (written != bytes.size() || !flushed) {
    const int err = errno;
    std::clearerr(stream_);
    bufferLength_ = 0;
    fail(err == 0 ? ENOSPC : err);
  }
  streamPosition_ = at + written;
  if (batched_) batchedLength_ = std::max(batchedLength_, streamPosition_);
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
  const std::size_t start = std::exchange(heldStart_, noHeldStart) / kRefillAlignment * kRefillAlignment;
  const std::size_t end =
      std::min(bufferLength_, (std::exchange(heldEnd_, 0) + kRefillAlignment - 1) / kRefillAlignment * kRefillAlignment);
  writeWindowSpan(bufferStart_ + start, {buffer_.get() + start, end - start});
}

std::vector<std::uint8_t> ByteFile::bytesOnDisk(std::uint64_t at, std::size_t n) {
  std::vector<std::uint8_t> old(n);
  streamPosition_ = unknownStreamPosition;
  errno = 0;
  if (seekStream(stream_, at) != 0) fail(errno);
  old.resize(std::fread(old.data(), 1, n, stream_));
  if (std::ferror(stream_)) {
    std::clearerr(stream_);
    fail(errno);
  }
  std::clearerr(stream_);
  return old;
}

void ByteFile::write(std::span<const std::uint8_t> bytes) {
  requireOpen();
  if (bytes.empty()) return;
  bool held = batched_ && inBuffer(position_, bytes.size());
  if (batched_ && !held && bytes.size() <= kRefillAlignment && bufferLength_ > 0) {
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
  std::fflush(stream_);
  std::error_code ec;
  std::filesystem::resize_file(toFsPath(path_), length, ec);
  if (ec) fail(ec.value());
  if (batched_) batchedLength_ = length;
  bufferLength_ = 0;
}

void ByteFile::close() {
  if (!stream_) return;
  try {
    flush();
  } catch (...) {
    std::fclose(std::exchange(stream_, nullptr));
    throw;
  }
  std::FILE* stream = std::exchange(stream_, nullptr);
  errno = 0;
  if (std::fclose(stream) != 0) fail(errno);
}

}  // namespace fb::rt
