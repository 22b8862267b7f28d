/*
 * Holds the loaded balance data and hands it to the main scene when a World's scenes are
 * registered. LoadGameData has to succeed first, or just the side scenes are registered.
 */
#include "app/Scenes.h"

#include <memory>

#if !FY_ENGINE_ONLY
#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"
#endif

namespace fy::app {

#if !FY_ENGINE_ONLY
namespace {
std::shared_ptr<const GameBalance>& Loaded() {
  static std::shared_ptr<const GameBalance> balance;
  return balance;
}
}  // namespace
#endif

bool HasGameScenes() { return !FY_ENGINE_ONLY; }

bool LoadGameData([[maybe_unused]] const std::string& path, [[maybe_unused]] std::string* error) {
#if !FY_ENGINE_ONLY
  auto balance = std::make_shared<GameBalance>();
  const std::string problem = LoadBalance(path.empty() ? DefaultBalancePath() : path, *balance);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  // Replaced only after a load without problems, so a bad file leaves the earlier data in place.
  // Scenes already registered share ownership of theirs.
  Loaded() = std::move(balance);
#endif
  return true;
}

void RegisterGameScenes([[maybe_unused]] SceneManager& scenes,
                        [[maybe_unused]] std::function<void(const MainScene&)> onMainBuilt) {
#if !FY_ENGINE_ONLY
  RegisterSideScenes(scenes);
  if (Loaded()) RegisterMainScene(scenes, Loaded(), std::move(onMainBuilt));
#endif
}

}  // namespace fy::app
