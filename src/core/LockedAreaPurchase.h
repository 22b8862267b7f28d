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
  /// not-enough message and returns false.
  static bool TryBuy(World& world, const std::string& areaKey, int price, std::optional<Vec3> coinsTo);
  /// Shakes the camera as a bought area appears.
  static void ShakeCamera(World& world);
  /// Hides the sign that carries `priceText`; `who` starts the error line when it has none.
  static void HideSign(WorldText* priceText, const std::string& who);
};

}  // namespace fy
