#pragma once
#include <string>

#include "content/CoreFixture.h"
#include "content/CrusherYardBalance.h"
#include "content/FactoryBalance.h"
#include "content/InteractionBalance.h"
#include "content/ProductionBalance.h"

namespace fy {

/// Every authored number of the main scene, as read from data/balance.json.
struct GameBalance {
  /// The interface: wallet start, coin multiplier price, coin pools.
  CoreFixtureOptions core;
  CrusherYardBalance crusherYard;
  FactoryBalance factory;
  ProductionBalance production;
  InteractionBalance interaction;
  /// Coins per block placed on a pyramid stack, before the coin multiplier.
  int stackDevelopmentBonus = 500;
  /// Position of the car factory's root (its intake lies on the vehicle trucks' road).
  Vec3 factoryPosition{-22, 0, -12};
  /// Ground points of the three production areas' intake triggers (on their trucks' roads).
  Vec3 shipIntake{5, 0, -44};
  Vec3 powerHouseIntake{45, 0, -56};
  Vec3 planeIntake{25, 0, -68};
};

/// The shipped balance file.
std::string DefaultBalancePath();

/// Reads and validates a balance file. Returns "" on success; otherwise a one-line reason
/// naming the field by its JSON path, what was expected and what was found (`out` is then
/// partly filled and must not be used).
std::string LoadBalance(const std::string& path, GameBalance& out);

/// Same, from the file's text (`source` names it in the reason).
std::string ParseBalance(const std::string& text, const std::string& source, GameBalance& out);

/// The balance as JSON text in the file's layout (every field, indented).
std::string BalanceToJson(const GameBalance& balance);

}  // namespace fy
