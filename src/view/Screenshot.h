#pragma once
#include <string>
#include <vector>

namespace fy::view {

/// The back buffer (`width` x `height` pixels, read before the swap) as RGB bytes, rows
/// bottom to top as GL reads them; empty for an empty size.
std::vector<unsigned char> ReadBackPixels(int width, int height);

/// Writes the back buffer (`width` x `height` pixels, read before the swap) to `path` as an
/// RGB PNG with the top row first. False with the reason in `*problem` when the file
/// cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height, std::string* problem);

}  // namespace fy::view
