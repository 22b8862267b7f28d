// The before/after sheet of two tours: each picture beside the earlier one of the same place,
// read back from the PNG it writes.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "view/ContactSheet.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

class BeforeAfterSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("forgeyard_sheet_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  /// A w x h picture of one colour.
  std::string Solid(const std::string& name, Rgb c, int w = 40, int h = 60) {
    std::vector<unsigned char> px;
    for (int k = 0; k < w * h; ++k) px.insert(px.end(), {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b});
    const std::string path = (dir / name).string();
    EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 3, px.data(), w * 3));
    return path;
  }
  struct Read {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
    Rgb At(int x, int y) const {
      const unsigned char* p = rgb.get() + (y * w + x) * 3;
      return {p[0], p[1], p[2]};
    }
    /// Pixels in the box (top left x0, y0; w x h) brighter than the dark sheet.
    int Lit(int x0, int y0, int bw, int bh) const {
      int n = 0;
      for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) n += At(x, y).r > 100;
      return n;
    }
  };
  Read Load(const std::string& path) {
    Read r;
    int channels = 0;
    r.rgb.reset(stbi_load(path.c_str(), &r.w, &r.h, &channels, 3));
    return r;
  }
  fs::path dir;
};

bool Is(Rgb p, Rgb want) {
  return std::abs(p.r - want.r) < 4 && std::abs(p.g - want.g) < 4 && std::abs(p.b - want.b) < 4;
}

// Two places a row at 20 pixels a picture: each row of the sheet holds, under the heading and
// the place's name, the before picture at the left of its pair and the after at the right; a
// place with no earlier picture keeps its left empty, marked, and the sheet is still written.
TEST_F(BeforeAfterSheetTest, EachPictureSitsBesideItsEarlierOne) {
  const Rgb red{220, 30, 30}, green{30, 200, 40}, blue{30, 40, 210};
  const std::vector<view::PicturePair> pairs{
      {"yard", Solid("old_yard.png", red), Solid("yard.png", green)},
      {"dock", (dir / "old_dock.png").string(), Solid("dock.png", blue)},  // never written
      {"hangar", Solid("old_hangar.png", blue), Solid("hangar.png", red)},
  };
  const std::string out = (dir / "sheet.png").string();
  std::string problem;
  ASSERT_TRUE(view::WriteBeforeAfterSheet(pairs, 2, 20, out, &problem)) << problem;
  const Read sheet = Load(out);
  ASSERT_TRUE(sheet.rgb);
  // Layout: 6 margin, pairs 2 x 20 + 6 wide, 24 between pairs; captions 24 high; pictures 30 high.
  const int caption = 24, pictureH = 30, rowH = caption + pictureH + 6;
  const auto pictureTop = [&](int row) { return caption + row * rowH + caption; };
  const int pairX[2] = {6, 6 + 46 + 24};
  EXPECT_EQ(sheet.w, 6 + 2 * 46 + 24 + 6);
  EXPECT_EQ(sheet.h, caption + 2 * rowH + 6);
  const struct {
    int row, pair;
    Rgb before, after;
    bool hasBefore;
  } cells[] = {{0, 0, red, green, true}, {0, 1, {}, blue, false}, {1, 0, blue, red, true}};
  for (const auto& c : cells) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ", pair " + std::to_string(c.pair));
    const int x = pairX[c.pair], y = pictureTop(c.row);
    if (c.hasBefore) {
      EXPECT_TRUE(Is(sheet.At(x, y), c.before));
      EXPECT_TRUE(Is(sheet.At(x + 19, y + pictureH - 1), c.before));
    } else {
      EXPECT_GT(sheet.Lit(x, y, 20, 24), 0) << "the empty place is marked";
      EXPECT_TRUE(Is(sheet.At(x + 10, y + pictureH - 1), {24, 24, 24}));
    }
    EXPECT_TRUE(Is(sheet.At(x + 20, y + 15), {24, 24, 24})) << "the gap between the two";
    EXPECT_TRUE(Is(sheet.At(x + 26, y), c.after));
    EXPECT_TRUE(Is(sheet.At(x + 45, y + pictureH - 1), c.after));
    EXPECT_TRUE(Is(sheet.At(x + 45, y + pictureH), {24, 24, 24})) << "nothing below the picture";
    EXPECT_GT(sheet.Lit(x, y - caption, 46, caption), 10) << "the place's name";
  }
  EXPECT_GT(sheet.Lit(6, 0, 20, caption), 10) << "BEFORE";
  EXPECT_GT(sheet.Lit(32, 0, 20, caption), 10) << "AFTER";
  EXPECT_EQ(sheet.Lit(pairX[1], pictureTop(1) - caption, 46, rowH), 0) << "no fourth place";
}

// The captions' letters, read back off the sheet cell by cell: each drawn character is a 5 x 7
// picture of its own, lower case is drawn as capitals, the shapes keep the symmetries of the
// letters they stand for and share the strokes of their kin, and a name runs up to the width
// of its pair and no further.
TEST_F(BeforeAfterSheetTest, EveryCaptionLetterIsDrawnAsItself) {
  const std::string letters = "EABCDFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:";
  // A pair exactly as wide as the letters at 12 pixels each (2 x 237 + 6 = 480): the last one
  // fits, one more is cut.
  const std::vector<view::PicturePair> pairs{
      {letters + "E", Solid("a.png", {40, 40, 40}), Solid("b.png", {40, 40, 40})},
      {"eabcdfghijklmnopqrstuvwxyz#", Solid("c.png", {40, 40, 40}), Solid("d.png", {40, 40, 40})},
  };
  const std::string out = (dir / "sheet.png").string();
  std::string problem;
  ASSERT_TRUE(view::WriteBeforeAfterSheet(pairs, 2, 237, out, &problem)) << problem;
  const Read sheet = Load(out);
  ASSERT_TRUE(sheet.rgb);
  // The first name's top left is that of its "E"; its stem gives the letters' pixel size.
  int ox = sheet.w, oy = sheet.h;
  for (int y = 20; y < 48; ++y)
    for (int x = 0; x < 40; ++x)
      if (sheet.At(x, y).r > 100) ox = std::min(ox, x), oy = std::min(oy, y);
  ASSERT_LT(oy, sheet.h) << "the first name is drawn";
  int stem = 0;
  while (sheet.At(ox, oy + stem).r > 100) ++stem;
  ASSERT_EQ(stem % 7, 0) << "an E's stem spans its seven rows";
  const int px = stem / 7, advance = 6 * px;
  using Bits = std::array<std::array<bool, 5>, 7>;
  const auto cell = [&](int x0, size_t i) {
    Bits b{};
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c) b[r][c] = sheet.At(x0 + static_cast<int>(i) * advance + c * px, oy + r * px).r > 100;
    return b;
  };
  std::map<char, Bits> glyph;
  for (size_t i = 0; i < letters.size(); ++i) glyph[letters[i]] = cell(ox, i);
  const Bits blank{};
  for (const auto& [c, b] : glyph) {
    SCOPED_TRACE(std::string("letter ") + c);
    EXPECT_NE(b, blank);
    for (const auto& [d, e] : glyph) EXPECT_TRUE(c == d || b != e) << "drawn like " << d;
  }
  EXPECT_EQ(sheet.Lit(ox + static_cast<int>(letters.size()) * advance, oy, advance, 7 * px), 0)
      << "a letter past the pair's width is cut";

  // The second name, in lower case, is drawn as the first in capitals; its unknown mark as a space.
  const int second = ox + 2 * 237 + 6 + 24;
  for (size_t i = 0; i < 27; ++i) {
    SCOPED_TRACE("lower case letter " + std::to_string(i));
    EXPECT_EQ(cell(second, i), i < 26 ? glyph[letters[i]] : blank);
  }

  const auto mirrored = [](const Bits& b) {
    Bits m{};
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c) m[r][c] = b[r][4 - c];
    return m;
  };
  const auto flipped = [](const Bits& b) {
    Bits m{};
    for (int r = 0; r < 7; ++r) m[r] = b[6 - r];
    return m;
  };
  const auto rows = [&](char c, int from, int to) {
    return std::vector<std::array<bool, 5>>(glyph[c].begin() + from, glyph[c].begin() + to);
  };
  for (char c : std::string("AHIMOTUVWXY8-_"))
    EXPECT_EQ(mirrored(glyph[c]), glyph[c]) << c << " is the same in a mirror";
  for (char c : std::string("BCDEHIKOX8-:")) EXPECT_EQ(flipped(glyph[c]), glyph[c]) << c << " is the same upside down";
  for (char c : std::string("NSZ0"))
    EXPECT_EQ(mirrored(flipped(glyph[c])), glyph[c]) << c << " is the same turned half round";
  EXPECT_EQ(mirrored(flipped(glyph['6'])), glyph['9']) << "a 9 is a 6 turned half round";
  // Letters of one family share their strokes.
  const struct {
    char a;
    int aFrom;
    char b;
    int bFrom, count;
  } kin[] = {{'E', 0, 'F', 0, 6}, {'B', 0, 'P', 0, 4}, {'B', 0, 'R', 0, 4}, {'O', 0, 'Q', 0, 4}, {'O', 1, 'U', 1, 6},
             {'C', 0, 'G', 0, 3}, {'O', 0, '0', 0, 2}, {'Z', 0, '7', 0, 5}, {'E', 6, 'L', 6, 1}, {'F', 4, 'L', 0, 3},
             {'F', 4, 'L', 3, 3}, {'I', 2, '1', 2, 5}, {'T', 1, '1', 0, 1}, {'5', 4, '3', 4, 3}, {'7', 0, '5', 0, 1},
             {':', 1, '.', 5, 2}, {'_', 0, '.', 0, 5}, {'Z', 6, '2', 6, 1}, {'Z', 2, '2', 3, 3}, {'O', 0, '2', 0, 2},
             {'7', 0, '3', 0, 1}, {'F', 4, 'P', 4, 3}, {'K', 4, 'R', 4, 3}, {'O', 4, 'G', 4, 2}, {'H', 3, 'A', 3, 1},
             {'6', 2, '5', 1, 2}, {'3', 4, '5', 3, 1}, {'4', 5, 'J', 1, 2}, {'4', 5, 'J', 3, 2}, {'9', 6, 'J', 6, 1},
             {'J', 5, '4', 3, 1}, {'E', 0, '4', 4, 1}, {'3', 4, '2', 2, 1}, {'Z', 2, '3', 1, 2}, {'Z', 2, '3', 3, 1},
             {'E', 0, 'T', 0, 1}};
  for (const auto& k : kin)
    EXPECT_EQ(rows(k.a, k.aFrom, k.aFrom + k.count), rows(k.b, k.bFrom, k.bFrom + k.count))
        << k.b << " shares " << k.count << " rows with " << k.a;
}

TEST_F(BeforeAfterSheetTest, AnUnreadablePictureIsNamedAndNoSheetIsWritten) {
  const std::string junk = (dir / "old_yard.png").string();
  std::FILE* f = std::fopen(junk.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a picture", f);
  std::fclose(f);
  const std::string good = Solid("yard.png", {200, 200, 200});
  const std::string out = (dir / "sheet.png").string();
  for (const view::PicturePair& p : {view::PicturePair{"yard", junk, good}, view::PicturePair{"yard", good, junk},
                                     view::PicturePair{"yard", good, (dir / "none.png").string()}}) {
    std::string problem;
    EXPECT_FALSE(view::WriteBeforeAfterSheet({p}, 2, 20, out, &problem));
    EXPECT_NE(problem.find(p.before == junk ? junk : p.after), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(out));
  }
  std::string problem;
  EXPECT_FALSE(
      view::WriteBeforeAfterSheet({{"yard", good, good}}, 1, 20, (dir / "no/such/dir/s.png").string(), &problem));
  EXPECT_NE(problem.find("no/such/dir/s.png"), std::string::npos) << problem;
}

}  // namespace
}  // namespace fy
