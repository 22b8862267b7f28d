#pragma once
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace fy {

/// A screen-space text label. With richText, markup tags (<b>, <i>, <u>, <s>, <size=..>,
/// <color=..>, <material=..>, <sup>, <sub> and their closing forms) style the text;
/// anything else in angle brackets is shown as written.
class Text final : public Behaviour<Text, Graphic> {
 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  bool richText = true;
  /// Pixels.
  int fontSize = 36;
  Alignment alignment = Alignment::Center;

  /// The characters shown: `text` without its markup tags when richText is on.
  std::string displayedText() const;
  /// Removes the markup tags listed above.
  static std::string StripRichText(std::string_view text);
};

}  // namespace fy
