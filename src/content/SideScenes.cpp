#include "content/SideScenes.h"

#include "content/SideSceneHeader.h"
#include "platform/scene/SceneManager.h"

namespace fy {

void RegisterSideScenes(SceneManager& scenes) {
  // Each side scene runs by itself: the header says what it is and leads back.
  scenes.Register(kFriesSceneIndex, "FriesLine", [](World& w) {
    BuildFriesScene(w);
    AddSideSceneHeader(w, "Fries Line", "Potatoes drop in and the fryer browns them");
  });
  scenes.Register(kFightSceneIndex, "RagdollFight", [](World& w) {
    BuildFightScene(w);
    AddSideSceneHeader(w, "Ragdoll Fight", "Two fighters brawl while a crowd looks on");
  });
  scenes.Register(kTrashSceneIndex, "TrashRobot", [](World& w) {
    BuildTrashScene(w);
    AddSideSceneHeader(w, "Trash Robot", "The robot's magnet picks up the trash");
  });
}

}  // namespace fy
