#include "view/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fy::view {

namespace {

/// Below this squeeze of one column's rows (rows 104 * it high) a wide screen takes two columns.
constexpr float kTwoColumnsFit = 0.7f;

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// The grid of tenths matches kVolumeStep. From 0.72 a press of + gives 0.82, rounded to 0.8. A
// finer step such as 0.04 would round back to where it began, so change both together.
float Stepped(float v, float by) {
  // Round to the step so that repeated presses land on 0.3, not 0.30000001.
  return std::clamp(std::round((v + by) * 10.0f) / 10.0f, 0.0f, 1.0f);
}

}  // namespace

void PauseMenu::Layout(ScreenButtons& out, Vec2 screen, const WindowSettings& s) const {
  if (!open_) return;
  using B = ScreenButtons::Button;
  using L = ScreenButtons::Look;
  const int rows = confirming_ ? 3 : 9;
  // Rows of 104 with gaps of 22, squeezed on a short screen (a landscape window is 1080
  // high) so that the whole frame stays 40 pixels inside it. Where that would leave rows
  // too thin for a finger (a small phone on its side), the rows go in two columns.
  const auto fitOf = [&](int shown) {
    return std::min(1.0f, (screen.y - 80 - 150) / (static_cast<float>(shown) * (104 + 22)));
  };
  const bool twoColumns = !confirming_ && screen.x > screen.y && fitOf(rows) < kTwoColumnsFit;
  const int perColumn = twoColumns ? (rows + 1) / 2 : rows;
  const float fit = fitOf(perColumn);
  const float rowH = 104 * fit, gap = 22 * fit, columnGap = 60;
  const float cx = screen.x * 0.5f;
  const float width =
      twoColumns ? std::min(820.0f, (screen.x - 140 - columnGap) * 0.5f) : std::min(820.0f, screen.x - 140);
  const float span = twoColumns ? 2 * width + columnGap : width;
  const float panelH = static_cast<float>(perColumn) * (rowH + gap) + 150;
  const float top = screen.y * 0.5f + panelH * 0.5f;
  out.Add(B{-1, Vec2(0, 0), screen, "", "", "", L::Shade});  // the paused game, dimmed
  out.Add(B{-1, Vec2(cx - span * 0.5f - 30, top - panelH), Vec2(cx + span * 0.5f + 30, top), "", "", "", L::Panel});
  out.Add(B{-1, Vec2(cx - span * 0.5f, top - 120), Vec2(cx + span * 0.5f, top - 20),
            confirming_ ? "Reset progress?" : "Paused", "", "", L::Label});
  float left = cx - span * 0.5f, right = left + width, y = top - 140;
  int placed = 0;
  // Each row goes under the last, or at the top of the second column once the first is full.
  const auto next = [&] {
    if (placed++ != perColumn) return;
    left = cx + span * 0.5f - width, right = left + width, y = top - 140;
  };
  const auto row = [&](int id, std::string text, std::string detail, L look) {
    next();
    out.Add(B{id, Vec2(left, y - rowH), Vec2(right, y), std::move(text), std::move(detail), "", look});
    y -= rowH + gap;
  };
  // A row with - and + at its ends and the value between them.
  const auto stepper = [&](int down, int up, const std::string& text, float value) {
    next();
    const float side = rowH * 1.3f;
    out.Add(B{down, Vec2(left, y - rowH), Vec2(left + side, y), "-", "", "", L::Plain});
    out.Add(B{-1, Vec2(left + side + gap, y - rowH), Vec2(right - side - gap, y), text, Percent(value), "", L::Locked});
    out.Add(B{up, Vec2(right - side, y - rowH), Vec2(right, y), "+", "", "", L::Plain});
    y -= rowH + gap;
  };
  if (confirming_) {
    next();
    out.Add(B{-1, Vec2(left, y - rowH), Vec2(right, y), "Your coins and upgrades start over.",
              "The old save is kept as a backup.", "", L::Label});
    y -= rowH + gap;
    row(kResetConfirm, "Reset and start fresh", "", L::Accent);
    row(kResetCancel, "Keep playing", "", L::Plain);
    return;
  }
  row(kResume, "Resume", "", L::Accent);
  stepper(kSoundDown, kSoundUp, "Sound", s.soundVolume);
  stepper(kMusicDown, kMusicUp, "Music", s.musicVolume);
  row(kShadows, "Shadows", s.shadows ? "on" : "off", L::Plain);
  row(kQuality, "Quality", NameOf(s.quality), L::Plain);
  row(kMultisampling, "Multisampling",
      s.multisampling == 0 ? "off" : std::to_string(s.multisampling) + "x (on next start)", L::Plain);
  row(kFullscreen, "Fullscreen (F11)", s.fullscreen ? "on" : "off", L::Plain);
  row(kReset, "Reset progress", "", L::Plain);
  row(kQuit, "Quit", "", L::Plain);
}

PauseMenu::Action PauseMenu::Press(int id, WindowSettings& s) {
  if (!open_) return Action::None;
  if (confirming_) {
    if (id == kResetConfirm) {
      Close();
      return Action::ResetProgress;
    }
    if (id == kResetCancel) confirming_ = false;
    return Action::None;
  }
  switch (id) {
    case kResume: Close(); return Action::Resume;
    case kSoundDown: s.soundVolume = Stepped(s.soundVolume, -kVolumeStep); return Action::SettingsChanged;
    case kSoundUp: s.soundVolume = Stepped(s.soundVolume, kVolumeStep); return Action::SettingsChanged;
    case kMusicDown: s.musicVolume = Stepped(s.musicVolume, -kVolumeStep); return Action::SettingsChanged;
    case kMusicUp: s.musicVolume = Stepped(s.musicVolume, kVolumeStep); return Action::SettingsChanged;
    case kShadows: s.shadows = !s.shadows; return Action::SettingsChanged;
    case kQuality: {
      // auto, low, medium, high, and round again.
      s.quality = static_cast<Quality>((static_cast<int>(s.quality) + 1) % 4);
      return Action::SettingsChanged;
    }
    case kMultisampling: {
      static constexpr int kSteps[] = {0, 2, 4, 8};
      const int* it = std::find(std::begin(kSteps), std::end(kSteps), s.multisampling);
      s.multisampling = (it == std::end(kSteps) || it + 1 == std::end(kSteps)) ? 0 : *(it + 1);
      return Action::SettingsChanged;
    }
    case kFullscreen: return Action::ToggleFullscreen;
    case kReset: confirming_ = true; return Action::None;
    case kQuit: return Action::Quit;
    default: return Action::None;
  }
}

// Does not test open_, so a call on a closed menu returns Resume too.
PauseMenu::Action PauseMenu::Back() {
  if (confirming_) {
    confirming_ = false;
    return Action::None;
  }
  Close();
  return Action::Resume;
}

}  // namespace fy::view
