#include "savegame/Journal.h"

#include "runtime/Interrupt.h"
#include "runtime/IoError.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace fb {

namespace {

constexpr char magic[8] = {'F', 'B', 'J', 'O', 'U', 'R', 'N', '1'};

enum RecordType : std::uint8_t {
  infoRecord = 'I',    ///< the header's texts
  fileRecord = 'F',    ///< u32 file, u64 old length, path
  changeRecord = 'W',  ///< u32 file, u64 offset, old bytes
  heldRecord = 'H',    ///< u32 file, then u64 words of held bytes (offset << 8 | old byte)
  commitRecord = 'C',  ///< the commit's texts
};

/// FNV-1a, 32 bits: enough to tell a record cut short from a whole one.
std::uint32_t checksum(std::uint8_t type, std::span<const std::uint8_t> payload) {
  std::uint32_t h = 2166136261u;
  h = (h ^ type) * 16777619u;
  for (const std::uint8_t b : payload) h = (h ^ b) * 16777619u;
  return h;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t getLE(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::vector<std::uint8_t> infoPayload(const JournalInfo& info) {
  std::string text;
  for (const auto& [key, value] : info) {
    text += key;
    text += '=';
    for (const char c : value) text += (c == '\n' || c == '\r') ? ' ' : c;
    text += '\n';
  }
  return {text.begin(), text.end()};
}

JournalInfo parseInfo(std::span<const std::uint8_t> payload) {
  JournalInfo info;
  const std::string text(payload.begin(), payload.end());
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) info[line.substr(0, eq)] = line.substr(eq + 1);
    from = end + 1;
  }
  return info;
}

/// Reads @p path record by record; @p keepChanges: keep the old bytes.
JournalContents read(const std::string& path, bool keepChanges) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  JournalContents journal;
  journal.bytes = file.size();
  std::uint8_t head[8];
  if (file.readSome(head) != 8 || std::memcmp(head, magic, 8) != 0)
    throw std::runtime_error(path + " is not a journal of this program");
  std::vector<std::uint8_t> payload;
  for (;;) {
    std::uint8_t prefix[5];
    if (file.readSome(prefix) != 5) break;
    const auto length = static_cast<std::size_t>(getLE(prefix, 4));
    const std::uint8_t type = prefix[4];
    if (length > journal.bytes) break;  // a cut record: its length is garbage
    const bool wanted = keepChanges || (type != changeRecord && type != heldRecord);
    if (!wanted) {
      // Skipped unread; a cut one ends the journal (only the tail can be cut).
      if (file.position() + length + 4 > journal.bytes) break;
      file.skip(static_cast<std::int64_t>(length + 4));
      continue;
    }
    payload.resize(length);
    std::uint8_t sum[4];
    if (file.readSome(payload) != length || file.readSome(sum) != 4) break;
    if (getLE(sum, 4) != checksum(type, payload)) break;
    switch (type) {
      case infoRecord: journal.info = parseInfo(payload); break;
      case commitRecord:
        journal.commit = parseInfo(payload);
        journal.committed = true;
        break;
      case fileRecord:
        if (length < 12) throw std::runtime_error(path + ": a file record is too short");
        if (getLE(payload.data(), 4) != journal.files.size())
          throw std::runtime_error(path + ": the files are out of order");
        journal.files.push_back({std::string(payload.begin() + 12, payload.end()), getLE(payload.data() + 4, 8)});
        break;
      case changeRecord: {
        if (length < 12) throw std::runtime_error(path + ": a change record is too short");
        const auto f = static_cast<std::uint32_t>(getLE(payload.data(), 4));
        if (f >= journal.files.size()) throw std::runtime_error(path + ": a change of an unknown file");
        journal.changes.push_back({f, getLE(payload.data() + 4, 8), {payload.begin() + 12, payload.end()}});
        break;
      }
      case heldRecord: {
        if (length < 4 || (length - 4) % 8 != 0) throw std::runtime_error(path + ": a held record is malformed");
        const auto f = static_cast<std::uint32_t>(getLE(payload.data(), 4));
        if (f >= journal.files.size()) throw std::runtime_error(path + ": a change of an unknown file");
        for (std::size_t at = 4; at < length; at += 8) {
          const std::uint64_t word = getLE(payload.data() + at, 8);
          journal.changes.push_back({f, word >> 8, {static_cast<std::uint8_t>(word & 0xFF)}});
        }
        break;
      }
      default: throw std::runtime_error(path + ": a record of unknown type");
    }
  }
  file.close();
  return journal;
}

/// The bytes a file held before every change of the journal: for each byte,
/// the old value of the first change that touched it. In offset order.
struct Span {
  std::uint64_t offset;
  std::vector<std::uint8_t> bytes;
};

std::vector<Span> oldestBytes(const JournalContents& journal, std::uint32_t file) {
  std::map<std::uint64_t, std::uint64_t> covered;  // start → end, disjoint
  std::vector<Span> spans;
  for (const JournalContents::Change& change : journal.changes) {
    if (change.file != file || change.oldBytes.empty()) continue;
    std::uint64_t at = change.offset;
    const std::uint64_t end = change.offset + change.oldBytes.size();
    auto it = covered.upper_bound(at);
    if (it != covered.begin() && std::prev(it)->second > at) --it;
    // Walk the covered intervals that meet [at, end), emitting the gaps.
    while (at < end) {
      const std::uint64_t gapEnd = (it == covered.end() || it->first >= end) ? end : std::max(at, it->first);
      if (gapEnd > at) {
        const auto from = static_cast<std::ptrdiff_t>(at - change.offset);
        const auto to = static_cast<std::ptrdiff_t>(gapEnd - change.offset);
        spans.push_back({at, {change.oldBytes.begin() + from, change.oldBytes.begin() + to}});
        at = gapEnd;
      }
      if (it != covered.end() && it->first < end) {
        at = std::max(at, it->second);
        ++it;
      }
    }
    // Merge [change.offset, end) into the covered set.
    std::uint64_t start = change.offset;
    std::uint64_t stop = end;
    auto first = covered.upper_bound(start);
    if (first != covered.begin() && std::prev(first)->second >= start) --first;
    auto last = first;
    while (last != covered.end() && last->first <= stop) {
      start = std::min(start, last->first);
      stop = std::max(stop, last->second);
      ++last;
    }
    covered.erase(first, last);
    covered.emplace(start, stop);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
  return spans;
}

}  // namespace

JournalContents readJournal(const std::string& path) { return read(path, true); }
JournalContents readJournalInfo(const std::string& path) { return read(path, false); }

void playBack(const JournalContents& journal) {
  std::optional<rt::IoError> failure;
  for (std::uint32_t f = 0; f < journal.files.size(); ++f) {
    try {
      // One pass in offset order through a batched file: a repair's tens of
      // thousands of one-byte changes go back a window at a time.
      rt::ByteFile file(journal.files[f].path, rt::ByteFile::Mode::ReadWriteBatched);
      file.allowGrowth();  // a truncation is undone by writing the cut bytes back
      for (const Span& span : oldestBytes(journal, f)) {
        // A small span is held in the read-ahead window once it is read: the
        // window's bytes go out in one write, not one write (and, journaled,
        // one sync) per span.
        if (span.bytes.size() < rt::ByteFile::readAheadLength && file.bufferedAt(span.offset).empty()) {
          std::uint8_t probe = 0;
          file.seek(span.offset);
          file.readSome({&probe, 1});
        }
        file.seek(span.offset);
        file.write(span.bytes);
      }
      file.flush();
      if (file.size() != journal.files[f].oldLength) file.truncate(journal.files[f].oldLength);
      file.close();
    } catch (const rt::IoError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

// ---------------------------------------------------------------------------
// JournalWriter

JournalWriter::JournalWriter(std::string path, JournalInfo info, std::function<JournalInfo()> beforeFirstChange)
    : path_(std::move(path)), info_(std::move(info)), beforeFirstChange_(std::move(beforeFirstChange)) {}

JournalWriter::~JournalWriter() { abandon(); }

std::vector<std::string> JournalWriter::changedFiles() const {
  std::vector<std::string> paths;
  for (const File& f : files_)
    if (f.recorded) paths.push_back(f.path);
  return paths;
}

std::uint32_t JournalWriter::fileOf(const std::string& path, std::uint64_t oldLength) {
  for (std::uint32_t i = 0; i < files_.size(); ++i)
    if (files_[i].path == path) return i;
  files_.push_back({path, oldLength});
  return static_cast<std::uint32_t>(files_.size() - 1);
}

void JournalWriter::start() {
  if (file_) return;
  if (beforeFirstChange_) info_.merge(beforeFirstChange_());
  file_ = std::make_unique<rt::AppendFile>(path_);
  std::vector<std::uint8_t> head(magic, magic + 8);
  file_->append(head);
  record(infoRecord, infoPayload(info_));
  // The journal's name must be durable before the first change it covers.
  flushNotes();
  const std::size_t cut = path_.find_last_of("/\\");
  if (cut != std::string::npos) rt::syncDirectory(path_.substr(0, cut + 1));
}

void JournalWriter::noteFile(std::uint32_t file) {
  start();
  File& f = files_[file];
  if (f.recorded) return;
  std::vector<std::uint8_t> payload;
  putU32(payload, file);
  putU64(payload, f.oldLength);
  payload.insert(payload.end(), f.path.begin(), f.path.end());
  record(fileRecord, payload);
  f.recorded = true;
}

void JournalWriter::record(std::uint8_t type, std::span<const std::uint8_t> payload) {
  putU32(notes_, static_cast<std::uint32_t>(payload.size()));
  notes_.push_back(type);
  notes_.insert(notes_.end(), payload.begin(), payload.end());
  putU32(notes_, checksum(type, payload));
}

void JournalWriter::beforeWrite(std::uint32_t file, std::uint64_t offset, std::span<const std::uint8_t> oldBytes,
                                std::span<const std::uint8_t> newBytes) {
  const bool unchanged = !newBytes.empty() && oldBytes.size() == newBytes.size() &&
                         std::equal(oldBytes.begin(), oldBytes.end(), newBytes.begin());
  if (unchanged) return;
  noteFile(file);
  // A write that lengthens the file has nothing to record past the old end:
  // the file's old length puts that back.
  if (oldBytes.empty()) return;
  std::vector<std::uint8_t> payload;
  payload.reserve(12 + oldBytes.size());
  putU32(payload, file);
  putU64(payload, offset);
  payload.insert(payload.end(), oldBytes.begin(), oldBytes.end());
  record(changeRecord, payload);
}

void JournalWriter::beforeResize(std::uint32_t file, std::uint64_t length, std::span<const std::uint8_t> cutBytes) {
  noteFile(file);
  if (cutBytes.empty()) return;
  std::vector<std::uint8_t> payload;
  putU32(payload, file);
  putU64(payload, length);
  payload.insert(payload.end(), cutBytes.begin(), cutBytes.end());
  record(changeRecord, payload);
}

void JournalWriter::beforeHeldWrites(std::uint32_t file, std::span<const rt::ReplacedByte> replaced) {
  if (replaced.empty()) return;
  noteFile(file);
  std::vector<std::uint8_t> payload;
  payload.reserve(4 + 8 * replaced.size());
  putU32(payload, file);
  for (const rt::ReplacedByte& r : replaced) putU64(payload, r.offset() << 8 | r.old());
  record(heldRecord, payload);
}

void JournalWriter::flushNotes() {
  if (!notes_.empty()) {
    file_->append(notes_);
    notes_.clear();
    unsynced_ = true;
  }
  if (unsynced_) {
    file_->sync();
    unsynced_ = false;
  }
}

void JournalWriter::beforeSystemWrite() {
  rt::checkInterrupt();
  if (file_) flushNotes();
}

void JournalWriter::commit(const JournalInfo& commitInfo, const std::string& entryPath) {
  rt::checkInterrupt();
  flushNotes();
  for (const File& f : files_)
    if (f.recorded) rt::syncFile(f.path);
  record(commitRecord, infoPayload(commitInfo));
  flushNotes();
  file_->close();
  file_.reset();
  // The moment of commit: from here on the change stays. The rename is not
  // synced: lost to a power cut, it leaves the journal hot, and the next run
  // puts the change back, so the slot is as before it, never between.
  rt::renameFile(path_, entryPath);
}

void JournalWriter::abandon() noexcept {
  if (!file_) return;
  try {
    if (!notes_.empty()) file_->append(notes_);  // notes never outrun the writes they cover
    file_->close();
  } catch (...) {
  }
  notes_.clear();
  file_.reset();
}

}  // namespace fb
