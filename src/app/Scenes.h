#pragma once
#include <functional>
#include <string>

namespace fy {
class SceneManager;
struct MainScene;
}  // namespace fy

namespace fy::app {

/// False in an engine-only build (FY_ENGINE_ONLY), which carries no game content.
bool HasGameScenes();
/// Reads and validates the balance file (the shipped one when `path` is empty) for the main
/// scene. False with a one-line reason naming the field on bad data.
bool LoadGameData(const std::string& path, std::string* error);
/// Registers every scene the game has by build index (nothing in an engine-only build); the
/// main scene uses the data of the last LoadGameData and calls `onMainBuilt` once built.
void RegisterGameScenes(SceneManager& scenes, std::function<void(const MainScene&)> onMainBuilt = {});

}  // namespace fy::app
