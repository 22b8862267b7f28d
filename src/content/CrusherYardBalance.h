#pragma once
#include <array>
#include <string>
#include <vector>

namespace fy {

/// Every authored number of the crusher yard: prices, levels, rates, sizes and the truck
/// routes. Distances are world units, speeds units per second, times seconds of game time.
struct CrusherYardBalance {
  /// Crusher slots in the yard, in unlock order (the first is open from the start).
  int crusherCount = 6;
  /// Coins to unlock each crusher slot (entry 0 is never charged).
  std::vector<float> crusherPrices{0, 15000, 60000, 180000, 500000, 1500000};
  /// Price of reaching upgrade level L (crusher level and speed level); needs maxSpeedLevel + 1 entries.
  std::vector<float> crusherUpgradePrices{0,     250,   400,    600,    900,    1350,   2000,
                                          3000,  4500,  6800,   10000,  15000,  22000,  33000,
                                          50000, 75000, 110000, 165000, 250000, 375000, 560000};
  /// Belt speed at speed level 0.
  float crusherSpeed = 1.5f;
  /// Number of speed levels.
  int maxSpeedLevel = 20;
  /// Number of crusher levels (one level model each).
  int maxCrusherLevel = 4;

  /// Seconds between drops at speed factor 1 (the yard applies a factor of 3 at level 0, so
  /// one drop every 2 s: what four trucks can carry away from six crushers).
  float spawnInterval = 6;
  /// Belt speed a restarted scrap machine gives its belts.
  float initialBeltSpeed = 1.5f;
  /// Re-draws of a busy junk pool entry.
  int maxAttempts = 5;
  /// Junk items laid on the feed belt when a machine starts.
  int otherSpawnerCount = 2;
  /// Edge length of each of the 12 junk kinds before the pool's 1.3 scale.
  std::array<float, 12> junkSizes{0.45f, 0.5f, 0.55f, 0.48f, 0.52f, 0.46f, 0.5f, 0.54f, 0.47f, 0.53f, 0.49f, 0.51f};
  /// Chunks in the pile of each junk kind.
  std::array<int, 12> chunksPerPile{2, 2, 2, 2, 2, 2, 1, 1, 1, 3, 3, 2};
  /// Scrap value of each chunk of each kind's pile.
  std::array<int, 12> chunkValues{1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1};
  /// Edge length of a chunk.
  float chunkSize = 0.3f;
  /// Scrap value the press needs for one block.
  int requiredCount = 2;
  /// Pressed block templates (one is drawn per pressing).
  int pressedTemplateCount = 3;
  /// Edge length of a pressed block.
  float blockSize = 0.5f;

  /// Distance between two crusher slots along x.
  float crusherSpacing = 10;
  /// Feed belt length (spawn point to mouth) and chunk belt length (mouth to press).
  float feedBeltLength = 6;
  float chunkBeltLength = 4;
  /// Width of the feed belt and of the chunk belt.
  float feedBeltWidth = 1.6f;
  float chunkBeltWidth = 1.2f;

  /// Load slots on each truck bed (at most 32).
  int truckSlots = 32;
  /// Route speed of the truck of each type (vehicle, cargo, power house, plane).
  std::array<float, 4> truckSpeeds{8, 7.5f, 7, 6.5f};
  /// How far beyond the yard road each type's route runs to its receiving area.
  std::array<float, 4> routeDepths{24, 40, 56, 72};
  /// z of the yard road, where the truck loaders stand (crushers start at z = 0).
  float roadZ = -8;
  /// How far the routes run past the first and last crusher slot along x.
  float routeMargin = 12;
  /// Fraction of its route each truck has already driven at the start (keeps them apart).
  std::array<float, 4> truckStartFractions{0.55f, 0.7f, 0.85f, 0.0f};
};

}  // namespace fy
