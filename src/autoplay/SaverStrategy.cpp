/*
 * Picks the cheapest offered area of known price and holds out for it, so CheapestAffordable has
 * its say only when no such area is left.
 */
#include "autoplay/SaverStrategy.h"

#include "autoplay/OfferBook.h"

namespace fy {

Choice SaverStrategy::Choose(const Situation& s) {
  const Offer* area = nullptr;
  for (const Offer& o : s.book.offers()) {
    if (o.kind != Offer::Kind::Area || !o.offered || o.done || o.price < 0) continue;
    if (!area || o.price < area->price) area = &o;
  }
  if (area) return area->price <= s.coins ? Choice::Buy(area->id) : Choice::Wait();
  const Offer* best = CheapestAffordable(s);
  return best ? Choice::Buy(best->id) : Choice::Wait();
}

}  // namespace fy
