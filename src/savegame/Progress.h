#pragma once
/// @file
/// Progress of a walk over every record of a file.

#include <algorithm>
#include <cstdint>

namespace fb {

/// Told once per progress step; the window behind it moves its gauge by one.
class Progress {
public:
  virtual ~Progress() = default;
  virtual void advance() = 0;
};

/// For callers that show no progress.
class NoProgress final : public Progress {
public:
  void advance() override {}
};

/// The progress step: the record count div 100, and at least 1.
constexpr std::uint32_t progressStep(std::uint32_t recordCount) {
  return std::max<std::uint32_t>(1, recordCount / 100);
}

/// Applies the progress rule: before record i (counted from 1) is read, the
/// gauge goes up one point when i is a multiple of the step. The gauge itself
/// ignores values above 100.
class ProgressTicker {
public:
  ProgressTicker(Progress& progress, std::uint32_t recordCount)
      : progress_(progress), step_(progressStep(recordCount)), recordsToNextStep_(step_) {}

  /// Called before each record in turn, from the first. Counts down instead
  /// of dividing: the walks call it once per record.
  void beforeNextRecord() {
    if (--recordsToNextStep_ == 0) {
      recordsToNextStep_ = step_;
      progress_.advance();
    }
  }

private:
  Progress& progress_;
  std::uint32_t step_;
  std::uint32_t recordsToNextStep_;
};

}  // namespace fb
