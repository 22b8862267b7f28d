/*
 * Keeps the loaded balance in one process-wide slot that LoadGameData fills and RegisterGameScenes
 * hands to the main scene, so loading has to come first.
 */
#include "app/Scenes.h"

#include <memory>

#include "autoplay/PlayerSettings.h"
#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"

namespace fy::app {

namespace {
std::shared_ptr<const GameBalance>& Loaded() {
  static std::shared_ptr<const GameBalance> balance;
  return balance;
}
}  // namespace

bool HasGameScenes() { return true; }

std::string CheckPlayerSettings(const std::string& text) {
  PlayerSettings settings;
  return ParsePlayerSettings(text, settings);
}

bool LoadGameData(const std::string& path, std::string* error) {
  // Filled apart from the shared slot, so a failed load leaves the earlier balance in place.
  auto balance = std::make_shared<GameBalance>();
  const std::string problem = LoadBalance(path.empty() ? DefaultBalancePath() : path, *balance);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  Loaded() = std::move(balance);
  return true;
}

void RegisterGameScenes(SceneManager& scenes, std::function<void(const MainScene&)> onMainBuilt) {
  RegisterSideScenes(scenes);
  // With no balance loaded, only the side scenes are registered and onMainBuilt is never called.
  if (Loaded()) RegisterMainScene(scenes, Loaded(), std::move(onMainBuilt));
}

}  // namespace fy::app
