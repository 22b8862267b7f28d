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

}  // namespace fy::view
