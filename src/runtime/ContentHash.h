#pragma once
/// @file
/// A fast 64-bit hash of a file's bytes, to tell a complete copy from a cut
/// or changed one (not a defence against anyone making a collision).

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <span>

namespace fb::rt {

/// Fed in pieces of any length; the result does not depend on how the
/// bytes were cut into pieces. Four lanes of 8 bytes each, mixed apart, so
/// that a 30 MB file hashes at the speed it is read from the file cache.
class ContentHash {
public:
  void add(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    length_ += bytes.size();
    // Complete the block begun by the piece before.
    if (pendingLength_ != 0) {
      const std::size_t n = std::min(bytes.size(), block - pendingLength_);
      std::memcpy(pending_ + pendingLength_, bytes.data(), n);
      pendingLength_ += n;
      i = n;
      if (pendingLength_ < block) return;
      mixBlock(pending_);
      pendingLength_ = 0;
    }
    for (; i + block <= bytes.size(); i += block) mixBlock(bytes.data() + i);
    std::memcpy(pending_, bytes.data() + i, bytes.size() - i);
    pendingLength_ = bytes.size() - i;
  }

  std::uint64_t value() const {
    std::uint64_t h = length_ * 0x9E3779B97F4A7C15ULL;
    for (const std::uint64_t lane : lanes_) h = mix(h ^ mix(lane));
    std::uint64_t tail = 0;
    for (std::size_t k = 0; k < pendingLength_; ++k) {
      tail = (tail << 8) | pending_[k];
      if (k % 8 == 7) {
        h = mix(h ^ tail);
        tail = 0;
      }
    }
    return mix(h ^ tail ^ pendingLength_);
  }

private:
  static constexpr std::size_t block = 32;

  static std::uint64_t load(const std::uint8_t* p) {
    std::uint64_t w = 0;
    for (int k = 7; k >= 0; --k) w = (w << 8) | p[k];  // little-endian on every machine
    return w;
  }
  static std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0x7FB5D329728EA185ULL;
    x ^= x >> 27;
    x *= 0x81DADEF4BC2DD44DULL;
    x ^= x >> 33;
    return x;
  }
  void mixBlock(const std::uint8_t* p) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t v = lanes_[lane] + load(p + 8 * lane) * 0xC2B2AE3D27D4EB4FULL;
      v = (v << 31) | (v >> 33);
      lanes_[lane] = v * 0x9E3779B97F4A7C15ULL;
    }
  }

  std::uint64_t lanes_[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                             0x082EFA98EC4E6C89ULL};
  std::uint64_t length_ = 0;
  std::uint8_t pending_[block]{};
  std::size_t pendingLength_ = 0;
};

}  // namespace fb::rt
