#pragma once
#include <functional>
#include <string>

namespace fy {
class SceneManager;
struct MainScene;
}  // namespace fy

namespace fy::app {

// The game's side of the executable, with Runs.h: the game build defines these in Scenes.cpp
// (and the commands in Play, Sim, Report and Tour); an engine-only build links
// engine_only/NoGame.cpp in their place, which has no scenes and refuses each command.

/// False in an engine-only build, which carries no game content.
bool HasGameScenes();
/// Checks an autoplayer's settings (`--player`): empty when good, else the reason.
std::string CheckPlayerSettings(const std::string& text);
/// Reads and validates the balance file (the shipped one when `path` is empty) for the main
/// scene. False with a one-line reason naming the field on bad data.
bool LoadGameData(const std::string& path, std::string* error);
/// Registers every scene the game has by build index (nothing in an engine-only build); the
/// main scene uses the data of the last LoadGameData and calls `onMainBuilt` once built.
void RegisterGameScenes(SceneManager& scenes, std::function<void(const MainScene&)> onMainBuilt = {});

}  // namespace fy::app
