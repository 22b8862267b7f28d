#pragma once
#include <memory>
#include <optional>
#include <string>

#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace fy::testing {

/// Builds the main scene on the shipped balance in `world` (its Awake and OnEnable done, no
/// frame stepped) and keeps its references in `scene`. Returns what went wrong, "" when the
/// scene stands.
inline std::string LoadMainScene(World& world, std::optional<MainScene>& scene) {
  auto balance = std::make_shared<GameBalance>();
  if (std::string problem = LoadBalance(DefaultBalancePath(), *balance); !problem.empty()) return problem;
  RegisterMainScene(world.scenes(), balance, [&scene](const MainScene& s) { scene = s; });
  world.LoadSceneNow(kMainSceneIndex);
  return scene ? "" : "the main scene did not build";
}

/// The tutorial's opening as a player taps it: the first crusher's level, then the factory.
inline constexpr const char* kTutorialOpening =
    "at 2.5 tap CrusherYard/CrusherSlot1/Tap\n"
    "at 4 press Canvas/CrusherPanel/LevelButton\n"
    "at 5 press Canvas/CrusherPanel/CloseButton\n"
    "at 76 tap CarFactory/Tap\n"
    "at 79 press Canvas/FactoryPanel/CloseButton\n";

}  // namespace fy::testing
