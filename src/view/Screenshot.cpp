/*
 * Reads the back buffer into tightly packed RGB bytes and, for a screenshot, turns the rows over
 * in place before writing a PNG. Both functions need the GL context current.
 */
#include "view/Screenshot.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "view/Gl.h"

namespace fy::view {

std::vector<unsigned char> ReadBackPixels(int width, int height) {
  // Negative sizes clamp to zero, so they give an empty result without touching GL.
  std::vector<unsigned char> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) *
                                    3);
  if (pixels.empty()) return pixels;
  // GL pads rows to 4 bytes by default: a 5-pixel row of 15 bytes would take 16 and overrun this
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool SaveScreenshot(const std::string& path, int width, int height, std::string* problem) {
  if (width <= 0 || height <= 0) {
    if (problem) *problem = "the window has no pixels to take a picture of";
    return false;
  }
  const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  std::vector<unsigned char> pixels = ReadBackPixels(width, height);
  // GL's rows run bottom to top; PNG's top to bottom.
  std::vector<unsigned char> row(w * 3);
  // Swaps rows from both ends inwards; with an odd height the middle row stays put.
  for (size_t y = 0; y < h / 2; ++y) {
    unsigned char* a = pixels.data() + y * w * 3;
    unsigned char* b = pixels.data() + (h - 1 - y) * w * 3;
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3)) {
    if (problem) *problem = "cannot write the screenshot '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace fy::view
