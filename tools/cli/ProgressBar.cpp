/*
 * Draws a gauge by rewriting one line after a carriage return, from construction until the
 * destructor ends the line.
 */
#include "cli/ProgressBar.h"

namespace fb::cli {

namespace {
constexpr int gaugeMax = 100;
constexpr int barWidth = 40;
}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string label) : out_(out), label_(std::move(label)) { draw(); }

ProgressBar::~ProgressBar() { out_ << '\n' << std::flush; }

void ProgressBar::advance() {
  if (value_ >= gaugeMax) return;  // a gauge ignores values above its maximum
  ++value_;
  draw();
}

void ProgressBar::draw() {
  // Rounds down: 99 fills 39 of the 40 places, so the bar is full only at 100.
  const int filled = value_ * barWidth / gaugeMax;
  std::string percent = std::to_string(value_) + "%";
  percent.insert(0, 4 - percent.size(), ' ');
  out_ << '\r' << label_ << " [" << std::string(filled, '#') << std::string(barWidth - filled, '.') << "] " << percent
       << std::flush;
}

}  // namespace fb::cli
