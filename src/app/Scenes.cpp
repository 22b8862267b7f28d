#include "app/Scenes.h"

#if !FY_ENGINE_ONLY
#include "content/SideScenes.h"
#endif

namespace fy::app {

bool HasGameScenes() { return !FY_ENGINE_ONLY; }

void RegisterGameScenes([[maybe_unused]] SceneManager& scenes) {
#if !FY_ENGINE_ONLY
  RegisterSideScenes(scenes);
#endif
}

}  // namespace fy::app
