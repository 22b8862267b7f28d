#pragma once
#include <string>

#include "platform/core/Math.h"

namespace fy {
class KeyValueStore;
}

namespace fy::view {

/// The text of the save banner: the save's path and why changes are not reaching it (the
/// store's write problem, else the browser's storage failure), or empty while they are
/// (then no banner is drawn).
std::string SaveBannerText(const KeyValueStore& store);

/// Draws the save banner across the top of the frame (`pixels` in framebuffer pixels) over
/// everything else: red for as long as the store's changes do not reach the disk, else amber
/// with the store's notice (a restored backup) for the first kNoticeSeconds of `realTime`.
/// Call between the GUI layer's BeginFrame and Render.
void DrawSaveBanner(const KeyValueStore& store, Vec2 pixels, double realTime);

/// Seconds of real time a notice about the save stays on screen.
inline constexpr double kNoticeSeconds = 12;

/// A modal message box with one line (best effort: nothing shows without a display).
void ShowErrorDialog(const std::string& title, const std::string& text);

}  // namespace fy::view
