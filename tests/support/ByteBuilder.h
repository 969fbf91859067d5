#pragma once
// Tiny builder of game-file bytes for test fixtures: numbers little-endian,
// name parts as length byte, skipped byte, text.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fb::test {

using Bytes = std::vector<std::uint8_t>;

class ByteBuilder {
public:
  ByteBuilder& u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  ByteBuilder& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  ByteBuilder& u24(std::uint32_t v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF); }
  ByteBuilder& i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
  }
  /// A name part. The skipped byte is non-zero by default, so a reader that
  /// forgets to skip it is caught.
  ByteBuilder& name(std::string_view text, std::uint8_t skipped = 0xA5) {
    u8(static_cast<std::uint8_t>(text.size())).u8(skipped);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  ByteBuilder& fill(std::size_t n, std::uint8_t v = 0) {
    bytes_.insert(bytes_.end(), n, v);
    return *this;
  }
  ByteBuilder& raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  /// A block of @p n bytes with a recognisable pattern (never all zero).
  ByteBuilder& pattern(std::size_t n, std::uint8_t seed = 1) {
    for (std::size_t i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(seed + i * 7));
    return *this;
  }
  std::size_t size() const { return bytes_.size(); }
  const Bytes& bytes() const { return bytes_; }

private:
  Bytes bytes_;
};

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Every regular file of @p directory by name, with its bytes (a FIFO or a
/// folder is not read).
inline std::map<std::string, Bytes> directoryFiles(const std::filesystem::path& directory) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

/// Offsets at which two byte strings differ (a length difference counts from
/// the shorter length on).
inline std::vector<std::size_t> differingOffsets(const Bytes& a, const Bytes& b) {
  std::vector<std::size_t> out;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
  }
  return out;
}

/// Empty when @p a and @p b hold the same bytes; otherwise where they differ
/// first, for a failure message ("first difference at offset 1234 (0x4d2):
/// 0x05 against 0x07; 2000 and 2000 bytes"). A length difference counts from
/// the shorter length on.
inline std::string firstByteDifference(const Bytes& a, const Bytes& b) {
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (inA == a.end() && inB == b.end()) return {};
  const auto offset = static_cast<std::size_t>(inA - a.begin());
  const auto byteText = [](const Bytes& bytes, Bytes::const_iterator at) {
    if (at == bytes.end()) return std::string("the end");
    static constexpr char digits[] = "0123456789abcdef";
    return std::string{'0', 'x', digits[*at >> 4], digits[*at & 0xF]};
  };
  std::string hex;
  for (std::size_t rest = offset; hex.empty() || rest != 0; rest /= 16)
    hex.insert(hex.begin(), "0123456789abcdef"[rest % 16]);
  return "first difference at offset " + std::to_string(offset) + " (0x" + hex + "): " + byteText(a, inA) +
         " against " + byteText(b, inB) + "; " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         " bytes";
}

/// Byte comparisons that name the first differing offset when they fail.
/// GoogleTest (a message may be streamed after them, as after EXPECT_EQ):
#define EXPECT_SAME_BYTES(a, b) EXPECT_EQ(::fb::test::firstByteDifference((a), (b)), std::string())
#define ASSERT_SAME_BYTES(a, b) ASSERT_EQ(::fb::test::firstByteDifference((a), (b)), std::string())
/// Qt Test:
#define QVERIFY_SAME_BYTES(a, b)                                               \
  do {                                                                         \
    const std::string difference_ = ::fb::test::firstByteDifference((a), (b)); \
    QVERIFY2(difference_.empty(), difference_.c_str());                        \
  } while (false)

inline long processId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<long>(::getpid());
#endif
}

/// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
  TempDir() {
    static int counter = 0;
    // The random part: Wine hands a finished program's process id to the next
    // one at once, and a folder a killed run left must not be taken for ours.
    std::random_device random;
    path_ =
        std::filesystem::temp_directory_path() / ("fieldbook-test-" + std::to_string(processId()) + "-" +
                                                  std::to_string(counter++) + "-" + std::to_string(random() % 1000000));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

}  // namespace fb::test
