#pragma once
#include "autoplay/Strategy.h"

namespace fy {

/// Saves for the next area (power house, ship line, plane line: the cheapest not yet
/// bought) and buys nothing else until it has it; with every area bought it buys the
/// cheapest affordable offer.
class SaverStrategy final : public Strategy {
 public:
  const char* name() const override { return "saver"; }
  Choice Choose(const Situation& s) override;
};

}  // namespace fy
