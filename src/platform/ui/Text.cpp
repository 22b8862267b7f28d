/*
 * Copies label text without its markup tags, judged one at a time by name, so an unpaired tag is
 * dropped too.
 */
#include "platform/ui/Text.h"

#include <array>

namespace fy {

namespace {
// Both "/b" and "size=20" reduce to a bare name; case counts, so "B" is no tag.
bool IsMarkupTag(std::string_view inner) {
  if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
  const size_t end = inner.find_first_of("= ");
  const std::string_view name = inner.substr(0, end);
  static constexpr std::array<std::string_view, 9> kTags = {"b",     "i",        "u",   "s",  "size",
                                                            "color", "material", "sup", "sub"};
  for (std::string_view t : kTags)
    if (name == t) return true;
  return false;
}
}  // namespace

std::string Text::StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && IsMarkupTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // Only one character is copied when no known tag opens here, so a real tag starting before the
    // same closing bracket is still found.
    out.push_back(text[i++]);
  }
  return out;
}

std::string Text::displayedText() const { return richText ? StripRichText(text) : text; }

}  // namespace fy
