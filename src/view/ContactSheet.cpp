/*
 * Loads all pictures before drawing, because the tallest thumbnail sets the height of every row,
 * then averages each into its cell and writes the sheet. A picture that cannot be read ends the
 * call before any output. Pixels are RGB bytes throughout, since stb_image is asked for three
 * channels.
 */
#include "view/ContactSheet.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

namespace fy::view {

namespace {

// Owns pixels allocated by stb_image, which must go back through stbi_image_free.
struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

// Each sheet pixel is the mean of the source pixels it covers: no aliasing of thin lines.
void Shrink(const Picture& src, unsigned char* sheet, int sheetWidth, int x0, int y0, int tw, int th) {
  for (int y = 0; y < th; ++y) {
    // Neighbouring ranges meet without gaps: 100 rows into 30 give rows 0-2, 3-5, then 6-9. At
    // least one row is taken, so a smaller source is enlarged by repeating.
    const int sy0 = y * src.h / th, sy1 = std::max(sy0 + 1, (y + 1) * src.h / th);
    for (int x = 0; x < tw; ++x) {
      const int sx0 = x * src.w / tw, sx1 = std::max(sx0 + 1, (x + 1) * src.w / tw);
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx, ++n)
          for (int c = 0; c < 3; ++c) sum[c] += src.rgb.get()[(sy * src.w + sx) * 3 + c];
      unsigned char* out = sheet + ((y0 + y) * sheetWidth + x0 + x) * 3;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[c] / std::max(1u, n));
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::vector<std::string>& inputs, int columns, int thumbWidth, const std::string& output,
                       std::string* problem) {
  std::vector<Picture> pictures;
  int thumbHeight = 1;
  for (const std::string& path : inputs) {
    Picture p;
    int channels = 0;
    p.rgb.reset(stbi_load(path.c_str(), &p.w, &p.h, &channels, 3));
    if (!p.rgb || p.w <= 0 || p.h <= 0) {
      if (problem) *problem = "cannot read the picture '" + path + "' for the contact sheet";
      return false;
    }
    // 1920 x 1080 at a width of 320 gives 180.
    thumbHeight = std::max(thumbHeight, thumbWidth * p.h / p.w);
    pictures.push_back(std::move(p));
  }
  constexpr int kGap = 6;
  // At least one column, as the row count divides by it; no pictures then give zero rows and a
  // bare strip kGap high.
  columns = std::max(1, std::min(columns, static_cast<int>(pictures.size())));
  // Rounds up: 7 pictures in 3 columns need 3 rows.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  // One gap leads and one follows each cell: 3 columns of 320 make 6 + 3 x 326 = 984.
  const int width = kGap + columns * (thumbWidth + kGap), height = kGap + rows * (thumbHeight + kGap);
  std::vector<unsigned char> sheet(static_cast<size_t>(width * height * 3), 24);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Picture& p = pictures[i];
    Shrink(p, sheet.data(), width, kGap + col * (thumbWidth + kGap), kGap + row * (thumbHeight + kGap), thumbWidth,
           std::min(thumbHeight, thumbWidth * p.h / p.w));
  }
  if (!stbi_write_png(output.c_str(), width, height, 3, sheet.data(), width * 3)) {
    if (problem) *problem = "cannot write the contact sheet '" + output + "'";
    return false;
  }
  return true;
}

}  // namespace fy::view
