#include "view/RenderQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace fy::view {

QualityLook LookOf(Quality level) {
  switch (level) {
    // A phone's screen is small and its pixels many: half the pixels each way is a quarter
    // of the cost, and still looks sharp at arm's length.
    case Quality::Low: return {false, 0, 0, 0.5f};
    case Quality::Medium: return {true, 1024, 0, 0.75f};
    case Quality::Auto:
    case Quality::High: break;
  }
  return {true, 2048, 8, 1.0f};
}

const char* NameOf(Quality level) {
  switch (level) {
    case Quality::Auto: return "auto";
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
  }
  return "auto";
}

bool QualityNamed(const std::string& text, Quality& out) {
  for (Quality q : {Quality::Auto, Quality::Low, Quality::Medium, Quality::High}) {
    if (text != NameOf(q)) continue;
    out = q;
    return true;
  }
  return false;
}

Quality AutoQuality::Frame(double seconds) {
  if (chosen_) return level_;
  if (++frames_ <= kSettleFrames) return level_;
  timed_.push_back(seconds);
  if (static_cast<int>(timed_.size()) < kTimedFrames) return level_;
  // The median: a frame held up by the machine's other work does not decide the level.
  std::nth_element(timed_.begin(), timed_.begin() + kTimedFrames / 2, timed_.end());
  const double median = timed_[kTimedFrames / 2];
  const long fps = median > 0 ? std::lround(1.0 / median) : 0;
  tried_ += std::string(NameOf(level_)) + " " + std::to_string(fps) + " fps";
  timed_.clear();
  frames_ = 0;
  const bool holds = median <= kSlowestFrame;
  if (holds || level_ == Quality::Low) {
    chosen_ = true;
    reason_ = std::string("auto quality chose ") + NameOf(level_) + " (" + tried_ + "; " +
              (holds ? "the highest level that holds 60 fps)" : "no level holds 60 fps, so the lowest)");
    Log::Info(reason_);
    return level_;
  }
  tried_ += ", ";
  level_ = level_ == Quality::High ? Quality::Medium : Quality::Low;
  return level_;
}

}  // namespace fy::view
