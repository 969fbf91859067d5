#pragma once
/// @file
/// The gauges of the progress windows, drawn as one line on a terminal.

#include "savegame/Progress.h"

#include <ostream>
#include <string>

namespace fb::cli {

/// A gauge of 0 to 100 drawn as "Player data [#####.....]  50%" and redrawn
/// in place at each step; like the windows' gauges it stops at 100. The line
/// is ended when the bar goes away.
class ProgressBar final : public Progress {
public:
  ProgressBar(std::ostream& out, std::string label);
  ~ProgressBar() override;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void advance() override;
  int value() const { return value_; }

private:
  void draw();

  std::ostream& out_;
  std::string label_;
  int value_ = 0;
};

}  // namespace fb::cli
