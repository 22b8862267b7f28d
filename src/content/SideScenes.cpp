#include "content/SideScenes.h"

#include "platform/scene/SceneManager.h"

namespace fy {

void RegisterSideScenes(SceneManager& scenes) {
  scenes.Register(kFriesSceneIndex, "FriesLine", BuildFriesScene);
  scenes.Register(kFightSceneIndex, "RagdollFight", BuildFightScene);
  scenes.Register(kTrashSceneIndex, "TrashRobot", BuildTrashScene);
}

}  // namespace fy
