#pragma once

namespace fy {
class SceneManager;
}

namespace fy::app {

/// False in an engine-only build (FY_ENGINE_ONLY), which carries no game content.
bool HasGameScenes();
/// Registers every scene the game has by build index (nothing in an engine-only build).
void RegisterGameScenes(SceneManager& scenes);

}  // namespace fy::app
