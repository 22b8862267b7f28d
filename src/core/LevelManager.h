#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// Keeps the current level under "Level", labels it and places the level's content.
/// Reached through `instance`.
class LevelManager : public Behaviour<LevelManager> {
 public:
  /// Current level, counted from 0; kept in the world's run state, so it survives scene
  /// reloads and starts at 0 in a new world.
  static int& currentLevel();
  /// One content template per level; the copy placed is activated.
  std::vector<Ref<GameObject>> levels;
  /// Store key of currentLevel.
  std::string levelsId = "Level";
  /// When not -1, play this level (counted from 1) instead of the stored one.
  int TestLevel = -1;
  /// Store progress even while TestLevel is set.
  bool saveTest = false;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<LevelManager> instance;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Fixes 60 frames a second, chooses the level, writes "Level N" and places the level.
  void Start() override;

  /// Next level, or back to the first with the log line "No more levels" after the last.
  void IncreaseLevel();
  /// Back to the first level (saved).
  void Reset();
  /// Saves the current level.
  void ResetLevel();
  /// Stores currentLevel under levelsId unless a test level is played without saveTest.
  void SaveLevelProgress();
};

}  // namespace fy
