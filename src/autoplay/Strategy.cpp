/*
 * Gives the strategies their shared search for the cheapest affordable offer, and creates a
 * strategy from its name.
 */
#include "autoplay/Strategy.h"

#include "autoplay/CheapestStrategy.h"
#include "autoplay/OfferBook.h"
#include "autoplay/PaybackStrategy.h"
#include "autoplay/SaverStrategy.h"
#include "autoplay/TutorialStrategy.h"

namespace fy {

const Offer* CheapestAffordable(const Situation& s) {
  const Offer* best = nullptr;
  for (const Offer& o : s.book.offers()) {
    if (!o.offered || o.done || o.price < 0 || o.price > s.coins) continue;
    // The strict comparison keeps the earlier offer in the book when prices are equal.
    if (!best || o.price < best->price) best = &o;
  }
  return best;
}

std::unique_ptr<Strategy> MakeStrategy(const std::string& name) {
  if (name == "tutorial") return std::make_unique<TutorialStrategy>();
  if (name == "cheapest") return std::make_unique<CheapestStrategy>();
  if (name == "payback") return std::make_unique<PaybackStrategy>();
  if (name == "saver") return std::make_unique<SaverStrategy>();
  // ParsePlayerSettings relies on this null to refuse a name, and lists StrategyNames in its
  // message, so both must change together.
  return nullptr;
}

const char* StrategyNames() { return "tutorial, cheapest, payback or saver"; }

}  // namespace fy
