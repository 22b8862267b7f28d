#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fy {

/// `text` fit for a one-line message about outside input: its start, every byte outside
/// printable ASCII (and the backslash) written as \xNN, cut to at most `maxBytes` bytes
/// and then marked with "..." (so never longer than maxBytes + 3).
std::string Excerpt(std::string_view text, size_t maxBytes = 40);

}  // namespace fy
