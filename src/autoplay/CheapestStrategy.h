#pragma once
#include "autoplay/Strategy.h"

namespace fy {

/// Always buys the cheapest offer it can afford now: upgrades, the income multiplier,
/// crusher spots and areas alike.
class CheapestStrategy final : public Strategy {
 public:
  const char* name() const override { return "cheapest"; }
  Choice Choose(const Situation& s) override;
};

}  // namespace fy
