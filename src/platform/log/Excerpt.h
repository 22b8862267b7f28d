#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fy {

/// `text` fit for a one-line message about outside input: at most `maxBytes` bytes of it,
/// every byte outside printable ASCII (and the backslash) written as \xNN, and "..." when it
/// was cut. Never longer than 4 * maxBytes + 3.
std::string Excerpt(std::string_view text, size_t maxBytes = 40);

}  // namespace fy
