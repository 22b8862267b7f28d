#pragma once
#include <string>
#include <vector>

namespace fy::view {

/// Lays the PNG pictures `inputs` out left to right, top to bottom, `columns` a row, each
/// shrunk to `thumbWidth` pixels wide (keeping its shape), on a dark sheet written to
/// `output` as PNG. False with `*problem` naming the picture that cannot be read or the
/// sheet that cannot be written.
bool WriteContactSheet(const std::vector<std::string>& inputs, int columns, int thumbWidth, const std::string& output,
                       std::string* problem);

/// One place on a before/after sheet: its caption and the two pictures of it.
struct PicturePair {
  std::string name;
  /// Empty, or a file that does not exist: the place is left empty and marked "NONE".
  std::string before;
  std::string after;
};

/// Lays each pair out side by side under its name in capitals, `pairsPerRow` pairs a row,
/// under a "BEFORE" / "AFTER" heading over each column, every picture shrunk to `thumbWidth`
/// pixels wide, on a dark sheet written to `output` as PNG. False with `*problem` naming the
/// picture that cannot be read (an after, or a before that exists) or the sheet that cannot be
/// written.
bool WriteBeforeAfterSheet(const std::vector<PicturePair>& pairs, int pairsPerRow, int thumbWidth,
                           const std::string& output, std::string* problem);

}  // namespace fy::view
