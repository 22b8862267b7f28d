/*
 * Escapes text byte by byte, so a multi-byte UTF-8 character becomes several \xNN groups.
 */
#include "platform/log/Excerpt.h"

#include <cstdio>
#include <string>

namespace fy {

std::string Excerpt(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char piece[5] = {static_cast<char>(c), 0, 0, 0, 0};
    if (c < 0x20 || c >= 0x7F || c == '\\') std::snprintf(piece, sizeof piece, "\\x%02X", c);
    // Tested before appending, so no escape is split: "ab\n" with maxBytes 5 gives "ab...".
    if (out.size() + std::char_traits<char>::length(piece) > maxBytes) return out + "...";
    out += piece;
  }
  return out;
}

}  // namespace fy
