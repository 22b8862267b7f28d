// The contact sheet on small hand-made pictures: where each thumbnail lands, what it holds
// (each sheet pixel the mean of what it covers), the sheet's size for any column count, and
// a picture or a sheet that cannot be read or written named in the error.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "view/ContactSheet.h"

namespace fy {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// Writes a w x h PNG whose pixel (x, y) is `at(x, y)`.
std::string WritePicture(const testing::TempDir& dir, const std::string& name, int w, int h,
                         const std::function<Rgb(int, int)>& at) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = at(x, y);
      rgb.insert(rgb.end(),
                 {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g), static_cast<unsigned char>(c.b)});
    }
  const std::string path = dir.File(name);
  EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3));
  return path;
}

struct Sheet {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    const unsigned char* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return {p[0], p[1], p[2]};
  }
};

Sheet Read(const std::string& path) {
  Sheet s;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &s.w, &s.h, &channels, 3);
  if (data) s.rgb.assign(data, data + static_cast<size_t>(s.w * s.h * 3));
  stbi_image_free(data);
  return s;
}

constexpr Rgb kSheet{24, 24, 24};

// Two columns of 10-pixel thumbnails with 6-pixel gaps: a wide red picture, a wide green one,
// then on the second row a square black and white check, each shrunk to the mean of what it
// covers. The row is as tall as its tallest thumbnail; a shorter one leaves the sheet showing.
TEST(ContactSheetTest, ThumbnailsLandInRowsAndHoldTheMeanOfWhatTheyCover) {
  testing::TempDir dir;
  const std::string red = WritePicture(dir, "red.png", 40, 20, [](int, int) { return Rgb{250, 10, 10}; });
  const std::string green = WritePicture(dir, "green.png", 40, 20, [](int x, int) {
    return x < 20 ? Rgb{0, 200, 0} : Rgb{0, 100, 0};  // the left half brighter
  });
  const std::string check = WritePicture(dir, "check.png", 40, 40, [](int x, int y) {
    return (x + y) % 2 ? Rgb{255, 255, 255} : Rgb{1, 1, 1};
  });
  std::string problem;
  const std::string out = dir.File("sheet.png");
  ASSERT_TRUE(view::WriteContactSheet({red, green, check}, 2, 10, out, &problem)) << problem;
  const Sheet s = Read(out);
  ASSERT_EQ(s.w, 6 + 2 * (10 + 6));
  ASSERT_EQ(s.h, 6 + 2 * (10 + 6));
  struct Case {
    int x, y;
    Rgb want;
    const char* where;
  };
  const Case cases[] = {
      {6, 6, {250, 10, 10}, "the first thumbnail's first pixel"},
      {15, 10, {250, 10, 10}, "the first thumbnail's last pixel"},
      {15, 11, kSheet, "under the short first thumbnail"},
      {5, 6, kSheet, "the gap left of the first"},
      {16, 6, kSheet, "the gap between the first two"},
      {22, 6, {0, 200, 0}, "the second thumbnail's left half"},
      {31, 10, {0, 100, 0}, "the second thumbnail's right half"},
      {32, 6, kSheet, "the gap right of the second"},
      {6, 22, {128, 128, 128}, "the check, shrunk to its mean"},
      {15, 31, {128, 128, 128}, "the check's last pixel"},
      {6, 32, kSheet, "under the check"},
      {22, 22, kSheet, "no fourth thumbnail"},
  };
  for (const Case& c : cases) {
    const Rgb got = s.At(c.x, c.y);
    EXPECT_LE(std::abs(got.r - c.want.r) + std::abs(got.g - c.want.g) + std::abs(got.b - c.want.b), 3)
        << c.where << " (" << c.x << ", " << c.y << "): " << got;
  }
}

// More columns than pictures make one row of them; fewer than one make one column.
TEST(ContactSheetTest, TheSheetFitsItsPicturesForAnyColumnCount) {
  testing::TempDir dir;
  std::vector<std::string> pictures;
  for (int k = 0; k < 3; ++k)
    pictures.push_back(WritePicture(dir, "p" + std::to_string(k) + ".png", 20, 10, [](int, int) {
      return Rgb{9, 9, 9};
    }));
  struct Case {
    int columns, w, h;
  };
  for (const Case c : {Case{1, 6 + 16, 6 + 3 * 11}, Case{2, 6 + 2 * 16, 6 + 2 * 11}, Case{3, 6 + 3 * 16, 6 + 11},
                       Case{4, 6 + 3 * 16, 6 + 11}, Case{0, 6 + 16, 6 + 3 * 11}}) {
    std::string problem;
    const std::string out = dir.File("sheet" + std::to_string(c.columns) + ".png");
    ASSERT_TRUE(view::WriteContactSheet(pictures, c.columns, 10, out, &problem)) << problem;
    const Sheet s = Read(out);
    EXPECT_EQ(s.w, c.w) << c.columns << " columns";
    EXPECT_EQ(s.h, c.h) << c.columns << " columns";
  }
}

// A picture that cannot be read is named and no sheet is written; a sheet that cannot be
// written is named too.
TEST(ContactSheetTest, WhatCannotBeReadOrWrittenIsNamed) {
  testing::TempDir dir;
  const std::string good = WritePicture(dir, "good.png", 8, 8, [](int, int) { return Rgb{1, 2, 3}; });
  const std::string missing = dir.File("missing.png");
  std::string problem;
  const std::string out = dir.File("sheet.png");
  EXPECT_FALSE(view::WriteContactSheet({good, missing}, 2, 8, out, &problem));
  EXPECT_EQ(problem, "cannot read the picture '" + missing + "' for the contact sheet");
  EXPECT_FALSE(std::filesystem::exists(out));
  const std::string nowhere = dir.File("no-such-folder/sheet.png");
  EXPECT_FALSE(view::WriteContactSheet({good}, 1, 8, nowhere, &problem));
  EXPECT_EQ(problem, "cannot write the contact sheet '" + nowhere + "'");
}

}  // namespace
}  // namespace fy
