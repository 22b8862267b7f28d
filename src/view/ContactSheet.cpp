/*
 * Decodes pictures to RGB, averages them down to thumbnails, and writes them in a grid as one PNG.
 * Both writers load every picture before laying anything out, because the tallest thumbnail sets
 * the height of all rows; a picture that cannot be read therefore ends the call before any output
 * is written. The before/after sheet also draws captions from a small built-in bitmap font, while
 * the plain sheet has no text.
 */
#include "view/ContactSheet.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string_view>

namespace fy::view {

namespace {

// Owns pixels that stb_image allocated, hence its own free function as deleter. A null `rgb` means
// nothing was loaded, and the width and height are then not to be divided by.
struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

// Each sheet pixel is the mean of the source pixels it covers: no aliasing of thin lines.
void Shrink(const Picture& src, unsigned char* sheet, int sheetWidth, int x0, int y0, int tw, int th) {
  for (int y = 0; y < th; ++y) {
    // Neighbouring rows share their bounds, so no source row is skipped when shrinking: 100 source
    // rows into 30 give 0-3, 3-6, 6-10 and so on, the end excluded. The max keeps at least one row
    // when the picture is enlarged: 2 rows into 4 would otherwise start with the empty range 0-0.
    const int sy0 = y * src.h / th, sy1 = std::max(sy0 + 1, (y + 1) * src.h / th);
    for (int x = 0; x < tw; ++x) {
      const int sx0 = x * src.w / tw, sx1 = std::max(sx0 + 1, (x + 1) * src.w / tw);
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx, ++n)
          for (int c = 0; c < 3; ++c) sum[c] += src.rgb.get()[(sy * src.w + sx) * 3 + c];
      // Nothing is clipped here: the caller must pass a rectangle that lies wholly inside the
      // sheet.
      unsigned char* out = sheet + ((y0 + y) * sheetWidth + x0 + x) * 3;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[c] / std::max(1u, n));
    }
  }
}

bool Load(const std::string& path, Picture& p, std::string* problem) {
  int channels = 0;
  // The final 3 makes stb_image convert any channel layout to RGB, which the three-byte steps in
  // Shrink rely on.
  p.rgb.reset(stbi_load(path.c_str(), &p.w, &p.h, &channels, 3));
  if (p.rgb && p.w > 0 && p.h > 0) return true;
  if (problem) *problem = "cannot read the picture '" + path + "' for the contact sheet";
  return false;
}

/// A 5 x 7 capital, a row a number, its leftmost pixel the highest of five bits.
struct Glyph {
  char c;
  std::array<unsigned char, 7> rows;
};

// The captions' letters: capitals, digits and a few marks (a file name's lower case is
// written in capitals; anything else as a space).
constexpr Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'_', {0, 0, 0, 0, 0, 0, 31}},       {'.', {0, 0, 0, 0, 0, 12, 12}},
    {':', {0, 12, 12, 0, 12, 12, 0}},
};

/// Pixels per glyph pixel, and the glyph cell's width with its gap.
constexpr int kLetterScale = 2, kLetterAdvance = 6 * kLetterScale;
// 14 pixels of letter plus 10 of margin; captions are written 5 pixels down, which leaves 5 below.
constexpr int kCaptionHeight = 7 * kLetterScale + 10;

// Null for a character without a glyph. The cast to unsigned char matters because toupper is
// undefined for negative values, which a plain char may hold.
const Glyph* GlyphOf(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == upper) return &g;
  return nullptr;
}

/// The sheet being drawn: RGB rows, top first.
struct Sheet {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Sheet(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3), 24) {}
  void Dot(int x, int y, const unsigned char (&colour)[3]) {
    // Dots outside the sheet are dropped, so text may run over an edge without writing out of
    // bounds.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::copy(colour, colour + 3, rgb.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 3);
  }
  /// `text` in capitals from (x, y), its top left; cut at `maxWidth` pixels.
  void Write(std::string_view text, int x, int y, int maxWidth, const unsigned char (&colour)[3]) {
    // Only whole letter cells are written: at 12 pixels a cell, a `maxWidth` of 100 holds 8
    // letters (96 pixels).
    for (size_t i = 0; i < text.size() && static_cast<int>(i + 1) * kLetterAdvance <= maxWidth; ++i) {
      const Glyph* g = GlyphOf(text[i]);
      // The position comes from the index, so a skipped character still leaves a blank cell.
      if (!g) continue;
      const int gx = x + static_cast<int>(i) * kLetterAdvance;
      // Each set bit becomes a 2 x 2 block: s from 0 to 3 gives the offsets (0,0), (1,0), (0,1)
      // and (1,1).
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[static_cast<size_t>(row)] & (16 >> col))
            for (int s = 0; s < kLetterScale * kLetterScale; ++s)
              Dot(gx + col * kLetterScale + s % kLetterScale, y + row * kLetterScale + s / kLetterScale, colour);
    }
  }
};

constexpr unsigned char kHeadingColour[3] = {250, 214, 90}, kNameColour[3] = {235, 235, 240},
                        kNoneColour[3] = {150, 150, 160};

}  // namespace

bool WriteBeforeAfterSheet(const std::vector<PicturePair>& pairs, int pairsPerRow, int thumbWidth,
                           const std::string& output, std::string* problem) {
  struct Loaded {
    Picture before, after;
    bool hasBefore = false;
  };
  std::vector<Loaded> loaded(pairs.size());
  int thumbHeight = 1;
  for (size_t i = 0; i < pairs.size(); ++i) {
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be checked counts as missing
    // and gets "NONE".
    loaded[i].hasBefore = !pairs[i].before.empty() && std::filesystem::exists(pairs[i].before, ec);
    if (loaded[i].hasBefore && !Load(pairs[i].before, loaded[i].before, problem)) return false;
    if (!Load(pairs[i].after, loaded[i].after, problem)) return false;
    for (const Picture* p : {&loaded[i].before, &loaded[i].after})
      if (p->rgb) thumbHeight = std::max(thumbHeight, thumbWidth * p->h / p->w);
  }
  constexpr int kGap = 6, kPairGap = 24;
  // At least one column even for an empty list, since the count is a divisor below.
  pairsPerRow = std::max(1, std::min(pairsPerRow, static_cast<int>(pairs.size())));
  // Rounds up: 7 pairs at 3 a row give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(pairs.size()) + pairsPerRow - 1) / pairsPerRow;
  const int pairWidth = 2 * thumbWidth + kGap, rowHeight = kCaptionHeight + thumbHeight + kGap;
  // The wide gap stands only between pairs, so the last one is taken off again. Two pairs of
  // 100-pixel thumbnails: 6 + 2 * (206 + 24) - 24 + 6 = 448.
  Sheet sheet(kGap + pairsPerRow * (pairWidth + kPairGap) - kPairGap + kGap, kCaptionHeight + rows * rowHeight + kGap);
  for (int col = 0; col < pairsPerRow; ++col) {
    const int x = kGap + col * (pairWidth + kPairGap);
    sheet.Write("BEFORE", x, 5, thumbWidth, kHeadingColour);
    sheet.Write("AFTER", x + thumbWidth + kGap, 5, thumbWidth, kHeadingColour);
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    const int x = kGap + static_cast<int>(i) % pairsPerRow * (pairWidth + kPairGap);
    const int y = kCaptionHeight + static_cast<int>(i) / pairsPerRow * rowHeight;
    sheet.Write(pairs[i].name, x, y + 5, pairWidth, kNameColour);
    const int top = y + kCaptionHeight;
    const Loaded& l = loaded[i];
    if (l.hasBefore)
      Shrink(l.before, sheet.rgb.data(), sheet.width, x, top, thumbWidth,
             std::min(thumbHeight, thumbWidth * l.before.h / l.before.w));
    else
      sheet.Write("NONE", x + kGap, top + kGap, thumbWidth, kNoneColour);
    // Height follows this picture's own shape, so a shorter one sits at the top of its row with
    // background below.
    Shrink(l.after, sheet.rgb.data(), sheet.width, x + thumbWidth + kGap, top, thumbWidth,
           std::min(thumbHeight, thumbWidth * l.after.h / l.after.w));
  }
  if (!stbi_write_png(output.c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3)) {
    if (problem) *problem = "cannot write the before/after sheet '" + output + "'";
    return false;
  }
  return true;
}

bool WriteContactSheet(const std::vector<std::string>& inputs, int columns, int thumbWidth, const std::string& output,
                       std::string* problem) {
  std::vector<Picture> pictures;
  int thumbHeight = 1;
  for (const std::string& path : inputs) {
    Picture p;
    if (!Load(path, p, problem)) return false;
    // Scales the height by the same ratio as the width: 1920 x 1080 at 200 wide gives 112, rounded
    // down.
    thumbHeight = std::max(thumbHeight, thumbWidth * p.h / p.w);
    pictures.push_back(std::move(p));
  }
  constexpr int kGap = 6;
  columns = std::max(1, std::min(columns, static_cast<int>(pictures.size())));
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  // One gap before the first thumbnail and one after each: three columns of 100 take 6 + 3 * 106 =
  // 324 pixels.
  const int width = kGap + columns * (thumbWidth + kGap), height = kGap + rows * (thumbHeight + kGap);
  std::vector<unsigned char> sheet(static_cast<size_t>(width * height * 3), 24);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Picture& p = pictures[i];
    Shrink(p, sheet.data(), width, kGap + col * (thumbWidth + kGap), kGap + row * (thumbHeight + kGap), thumbWidth,
           std::min(thumbHeight, thumbWidth * p.h / p.w));
  }
  // The last argument is the bytes from one row to the next; rows are packed without padding.
  if (!stbi_write_png(output.c_str(), width, height, 3, sheet.data(), width * 3)) {
    if (problem) *problem = "cannot write the contact sheet '" + output + "'";
    return false;
  }
  return true;
}

}  // namespace fy::view
