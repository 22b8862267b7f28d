/*
 * Leads back to the main scene from either a button click or Escape, both of which end in Leave.
 * Leave checks that the scene exists before it asks for the load.
 */
#include "sidescenes/SideSceneExit.h"

#include <string>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

namespace fy {

void SideSceneExit::Awake() {
  if (backButton) backButton->onClick.AddListener(*this, &SideSceneExit::Leave);
}

void SideSceneExit::Update() {
  if (world().input().KeyWentDown(Key::Escape)) Leave();
}

void SideSceneExit::Leave() {
  SceneManager& scenes = world().scenes();
  if (!scenes.Has(mainSceneIndex)) {
    Log::Error("SideSceneExit: no scene at build index " + std::to_string(mainSceneIndex) + " to go back to");
    return;
  }
  // A negative index means no load is pending, so a click and Escape together request only one.
  if (scenes.pendingIndex() < 0) scenes.LoadScene(mainSceneIndex);
}

}  // namespace fy
