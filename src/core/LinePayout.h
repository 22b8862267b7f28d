#pragma once
#include <string>
#include <vector>

namespace fy {

class GameObject;
class World;

/// One payment of a line: the reward of the line's level credited to the wallet (which
/// multiplies it by the coin level), a "pay" record when the line keeps one, and coins flying
/// to the counter. Every line and the pyramid stacks pay through here, with one policy: a
/// level outside the reward list is a content mistake, logged, and pays nothing.
struct LinePayout {
  /// Starts each error line: "CFGamePlay: ", "SDGamePlay 'Dock': ".
  std::string who;
  /// The reward list, for the error lines: "GameManager.vehicleWeldBonus".
  std::string listName;
  /// What the level counts, for the error lines: "add-robot level".
  std::string levelName;
  /// The "line" field of the "pay" record; empty when the line records no payments.
  std::string recordLine;

  /// Pays `rewards[level]` for `item` (named by the record; may be null), with coins flying
  /// from `coinsFrom` (may be null). False, with an error line, when the list has no entry
  /// for `level`.
  bool Pay(World& world, const std::vector<int>& rewards, int level, const GameObject* item,
           const GameObject* coinsFrom) const;
  /// Pays `amount` for `item` as Pay does, with no level to look up.
  void PayAmount(World& world, int amount, const GameObject* item, const GameObject* coinsFrom) const;
};

}  // namespace fy
