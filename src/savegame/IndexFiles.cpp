// Stand-in for the index readers until the real unit lands on main; it is
// replaced by that unit on the next merge.
#include "savegame/IndexFiles.h"

#include "runtime/ByteFile.h"

namespace fb {

namespace {

rt::ByteFile openRecord(const std::string& indexPath, IndexKind kind, std::uint32_t k) {
  rt::ByteFile file(indexPath, rt::ByteFile::Mode::Read);
  file.seek(static_cast<std::uint64_t>(k) * indexRecordSize(kind));
  return file;
}

std::string readName(rt::ByteFile& file) {
  const std::uint8_t length = file.readU8();
  std::string name;
  for (std::size_t i = 0; i < indexNameLength; ++i) {
    const char c = static_cast<char>(file.readU8());
    if (i < length) name.push_back(c);
  }
  return name;
}

}  // namespace

TeamIndexRecord readTeamIndexRecord(const std::string& indexPath, std::uint32_t k) {
  auto file = openRecord(indexPath, IndexKind::Team, k);
  TeamIndexRecord r;
  r.name = readName(file);
  r.recordStart = file.readU32();
  r.recordPosition = file.readU32();
  r.nationFlag = file.readU8();
  return r;
}

ManagerIndexRecord readManagerIndexRecord(const std::string& indexPath, std::uint32_t k) {
  auto file = openRecord(indexPath, IndexKind::Manager, k);
  ManagerIndexRecord r;
  r.name = readName(file);
  r.recordPosition = file.readU32();
  return r;
}

}  // namespace fb
