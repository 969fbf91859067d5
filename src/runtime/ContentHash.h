#pragma once
/// @file
/// A fast 64-bit hash of a file's bytes, to tell a complete copy from a cut
/// or changed one (not a defence against anyone making a collision).

#include <cstdint>
#include <cstring>
#include <span>

namespace fb::rt {

/// Fed in pieces of any length; the result does not depend on how the
/// bytes were cut into pieces.
class ContentHash {
public:
  void add(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    // Complete the word begun by the piece before.
    while (pendingLength_ != 0 && i < bytes.size()) {
      pending_[pendingLength_++] = bytes[i++];
      if (pendingLength_ == 8) {
        mixWord(load(pending_));
        pendingLength_ = 0;
      }
    }
    for (; i + 8 <= bytes.size(); i += 8) mixWord(load(bytes.data() + i));
    for (; i < bytes.size(); ++i) pending_[pendingLength_++] = bytes[i];
    length_ += bytes.size();
  }

  std::uint64_t value() const {
    std::uint64_t h = state_;
    std::uint64_t tail = 0;
    for (std::size_t k = 0; k < pendingLength_; ++k) tail |= static_cast<std::uint64_t>(pending_[k]) << (8 * k);
    h = mix(h ^ tail ^ (length_ * 0x9E3779B97F4A7C15ULL));
    return h;
  }

private:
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
  void mixWord(std::uint64_t w) {
    state_ = (state_ ^ (w * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
    state_ ^= state_ >> 29;
  }

  std::uint64_t state_ = 0x243F6A8885A308D3ULL;
  std::uint64_t length_ = 0;
  std::uint8_t pending_[8]{};
  std::size_t pendingLength_ = 0;
};

}  // namespace fb::rt
