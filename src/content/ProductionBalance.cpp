/*
 * Checks the production areas' authored numbers and hands their reward lists to the GameManager.
 * Each check stops at the first fault and returns it as text, with an empty string meaning the
 * numbers fit. The plane hangar and power house builders assert on that empty string before they
 * create anything, so a new rule here also becomes a precondition there.
 */
#include "content/ProductionBalance.h"

#include "core/GameManager.h"

namespace fy {

namespace {

std::string Count(const char* field, size_t have, const char* need, size_t needed) {
  return std::string(field) + " has " + std::to_string(have) + " entries; it needs " + need + " (" +
         std::to_string(needed) + ")";
}

}  // namespace

std::string PowerHouseBalance::Problem() const {
  if (maxChimneyLevel < 1) return "maxChimneyLevel must be 1 or more";
  if (maxSpeedLevel < 1) return "maxSpeedLevel must be 1 or more";
  if (minScrapToCount < 1) return "minScrapToCount must be 1 or more";
  // The level was found to be at least 1 above, so the cast cannot wrap a negative number into a
  // huge size. Longer lists pass; only missing entries are refused.
  const auto chimneys = static_cast<size_t>(maxChimneyLevel);
  if (coinsToUnlockChimney.size() < chimneys)
    return Count("coinsToUnlockChimney", coinsToUnlockChimney.size(), "one per chimney level", chimneys);
  if (powerGenerationBonus.size() < chimneys)
    return Count("powerGenerationBonus", powerGenerationBonus.size(), "one per chimney level", chimneys);
  // One extra entry because prices are indexed by the speed level itself, from 1: a maxSpeedLevel
  // of 10 needs 11 entries.
  const auto speeds = static_cast<size_t>(maxSpeedLevel) + 1;
  if (coinsToUpgradeSpeed.size() < speeds)
    return Count("coinsToUpgradeSpeed", coinsToUpgradeSpeed.size(), "maxSpeedLevel + 1", speeds);
  if (consumptionTime < 0) return "consumptionTime must not be negative";
  if (startFuel < 0) return "startFuel must not be negative";
  if (powerLineCount < 0 || orbsPerLine < 1 || angrySignCount < 0)
    return "powerLineCount and angrySignCount must not be negative, orbsPerLine must be 1 or more";
  return "";
}

std::string CraneLineBalance::Problem() const {
  if (minScrapToCount < 1) return "minScrapToCount must be 1 or more";
  if (queueLength < 1) return "queueLength must be 1 or more";
  if (modelCount < 1) return "modelCount must be 1 or more";
  if (partsPerItem < 0) return "partsPerItem must not be negative";
  if (craneLevelPrices.empty()) return "craneLevelPrices needs one price per crane level (at least one)";
  if (speedLevelPrices.empty()) return "speedLevelPrices needs one price per speed level (at least one)";
  // The price list sets the number of crane levels, so five prices with four bonuses give
  // "developmentBonus has 4 entries; it needs one per crane level (5)".
  if (developmentBonus.size() < craneLevelPrices.size())
    return Count("developmentBonus", developmentBonus.size(), "one per crane level", craneLevelPrices.size());
  return "";
}

// The prefix tells apart the two crane lines, which share the same checks and messages.
std::string ProductionBalance::Problem() const {
  if (std::string p = powerHouse.Problem(); !p.empty()) return "powerHouse: " + p;
  if (std::string p = shipDock.Problem(); !p.empty()) return "shipDock: " + p;
  if (std::string p = planeHangar.Problem(); !p.empty()) return "planeHangar: " + p;
  return "";
}

// Checks nothing itself: the lists go in as they stand.
void ApplyProductionRewards(GameManager& gameManager, const ProductionBalance& balance) {
  gameManager.powerGenerationBonus = balance.powerHouse.powerGenerationBonus;
  gameManager.shipDevelopmentBonus = balance.shipDock.developmentBonus;
  gameManager.planeDevelopmentBonus = balance.planeHangar.developmentBonus;
}

}  // namespace fy
