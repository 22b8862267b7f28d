#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace fy {

class World;
class WorldText;

/// Buying a locked area by tapping it, and the look of an area once bought: what the power
/// house and the ship and plane lines share.
struct LockedAreaPurchase {
  /// With coins enough: takes `price`, stores `areaKey` as bought, flies coins from the bank
  /// to `coinsTo` (when given) and returns true. Otherwise records the refusal, shows the
  /// not-enough message, gives `priceText` (when given) a shake and returns false.
  static bool TryBuy(World& world, const std::string& areaKey, int price, std::optional<Vec3> coinsTo,
                     WorldText* priceText = nullptr);
  /// Shakes the camera as a bought area appears. Shakes that overlap (several areas bought
  /// when the scene starts) all end where the camera stood before the first.
  static void ShakeCamera(World& world);
  /// Hides the sign that carries `priceText`; `who` starts the error line when it has none.
  static void HideSign(WorldText* priceText, const std::string& who);
};

}  // namespace fy
