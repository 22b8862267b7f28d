/*
 * Buys the offer that CheapestAffordable picks, or waits when it returns null.
 */
#include "autoplay/CheapestStrategy.h"

#include "autoplay/OfferBook.h"

namespace fy {

Choice CheapestStrategy::Choose(const Situation& s) {
  const Offer* best = CheapestAffordable(s);
  return best ? Choice::Buy(best->id) : Choice::Wait();
}

}  // namespace fy
