#include "savegame/SlotIdentity.h"

#include <cctype>
#include <cstdio>

namespace fb {

namespace {

std::uint64_t fnv1a64(const std::string& text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

}  // namespace

std::string SlotIdentity::storeName() const {
  std::string name;
  // From the path as the key compares it: spellings of one folder that differ
  // in case where the system ignores it share one history folder.
  std::string trimmed = rt::pathKey(directory);
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  const std::size_t cut = trimmed.find_last_of("/\\:");
  for (const char c : cut == std::string::npos ? trimmed : trimmed.substr(cut + 1)) {
    const auto u = static_cast<unsigned char>(c);
    if (name.size() < 32 && u < 0x80 && (std::isalnum(u) || c == '-' || c == '_' || c == '.')) name += c;
  }
  if (name.empty() || name.front() == '.') name = "savegame" + name;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a64(key)));
  return name + "-slot" + std::to_string(slot) + "-" + hash;
}

SlotIdentity identifySlot(const std::string& directory, int slot) {
  SlotIdentity id;
  id.directory = rt::canonicalFolder(directory.empty() ? std::string(".") : directory);
  id.slot = slot;
  id.key = rt::pathKey(id.directory) + "|" + std::to_string(slot);
  if (const auto folder = rt::fileIdentity(id.directory)) id.folder = *folder;
  return id;
}

}  // namespace fb
