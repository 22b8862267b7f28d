/*
 * Turns the pair found by MergeManager into the label's two lines, and clears the label when there
 * is no pair.
 */
#include "factory/MergeOffer.h"

#include "factory/CFGamePlay.h"
#include "factory/MergeManager.h"
#include "factory/SpotReferences.h"
#include "platform/ui/Text.h"

namespace fy {

// Kinds count from 0 and the shown levels from 1. Describe(0, -7) ends in "-7 % cars", and a
// percent of 0 reads "+0".
std::string MergeOffer::Describe(int kind, int percent) {
  const std::string sign = percent > 0 ? "+" : percent < 0 ? "-" : "+";
  const int size = percent < 0 ? -percent : percent;
  return "2 x Lv" + std::to_string(kind + 1) + " -> 1 x Lv" + std::to_string(kind + 2) + "\n" + sign +
         std::to_string(size) + " % cars";
}

void MergeOffer::LateUpdate() {
  if (!label || !merge) return;
  const int at = merge->FirstSamePair();
  const SpotReferences* spot =
      at >= 0 && static_cast<size_t>(at) < merge->spotReferences.size() ? merge->spotReferences[at].get() : nullptr;
  if (!spot) {
    label->text.clear();
    return;
  }
  const int kind = spot->objectIndex;
  const float speed = line ? line->startSpeed : 1.0f;
  label->text = Describe(kind, gainPercent ? gainPercent(kind, speed) : 0);
}

}  // namespace fy
