/*
 * Start picks a level index from TestLevel or the store, writes the label and places a copy of the
 * matching template. IncreaseLevel and Reset change and save only the index, so they neither swap
 * the placed content nor refresh the label.
 */
#include "core/LevelManager.h"

#include <limits>

#include "core/UIRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {
struct LevelRunState {
  int currentLevel = 0;
};
}  // namespace

int& LevelManager::currentLevel() { return World::current().runState<LevelRunState>().currentLevel; }

void LevelManager::Awake() { instance = this; }

void LevelManager::Start() {
  Time::SetTargetFrameRate(60);
  KeyValueStore& store = world().store();
  if (TestLevel != -1) {
    currentLevel() = TestLevel - 1;
  } else {
    // Any level this scene has; a scene without level templates keeps what the save says.
    const int top = levels.empty() ? std::numeric_limits<int>::max() - 1 : static_cast<int>(levels.size()) - 1;
    // Three templates give a top index of 2. Without templates the limit stays one below the int
    // maximum, so the label's +1 cannot overflow.
    currentLevel() = store.GetIntInRange(levelsId, 0, 0, top);
    SaveLevelProgress();
  }
  if (UIRefs* ui = UIRefs::Find(); ui && ui->levelText)
    ui->levelText->text = "Level " + std::to_string(currentLevel() + 1);

  if (levels.empty()) return;
  // TestLevel is not limited to the list, so its index is checked here: 0 becomes -1 and places
  // nothing.
  if (currentLevel() < 0 || static_cast<size_t>(currentLevel()) >= levels.size() ||
      !levels[static_cast<size_t>(currentLevel())]) {
    Log::Error("LevelManager: level " + std::to_string(currentLevel()) + " has no template (" +
               std::to_string(levels.size()) + " levels); nothing placed");
    return;
  }
  const GameObject& level = *levels[static_cast<size_t>(currentLevel())];
  GameObject& copy = world().Instantiate(level, level.transform().position(), level.transform().rotation());
  copy.SetActive(true);
}

void LevelManager::IncreaseLevel() {
  // With three levels, index 1 moves to 2, while index 2 wraps to 0. An empty list resets every
  // time.
  if (static_cast<size_t>(currentLevel() + 1) < levels.size()) {
    ++currentLevel();
    SaveLevelProgress();
  } else {
    Reset();
    Log::Info("No more levels");
  }
}

void LevelManager::Reset() {
  currentLevel() = 0;
  SaveLevelProgress();
}

void LevelManager::ResetLevel() { SaveLevelProgress(); }

void LevelManager::SaveLevelProgress() {
  if (TestLevel == -1 || saveTest) world().store().SetInt(levelsId, currentLevel());
}

}  // namespace fy
