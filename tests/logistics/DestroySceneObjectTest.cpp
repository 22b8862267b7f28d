/*
 * Checks that an object carrying DestroySceneObject disappears five seconds after its first frame.
 */
#include "logistics/DestroySceneObject.h"
#include "platform/core/GameObject.h"
#include "support/WorldTest.h"

namespace fy::testing {
namespace {

class DestroySceneObjectTest : public WorldTest {};

TEST_F(DestroySceneObjectTest, TheObjectGoesItsDelayAfterItFirstRuns) {
  GameObject* g = nullptr;
  Build([&](World& w) {
    g = &w.CreateGameObject("Effect");
    g->AddComponent<DestroySceneObject>();
  });
  // The Ref tests false once the object is destroyed; the raw pointer g would then dangle.
  const Ref<GameObject> effect(g);
  StepFrames(1);  // its first frame: the delay starts here
  RunSeconds(DestroySceneObject::kDelaySeconds - 0.1);
  EXPECT_TRUE(effect) << "still there a tenth of a second before the delay";
  // This takes the clock from 4.9 s to 5.1 s, past the delay of 5.
  RunSeconds(0.2);
  EXPECT_FALSE(effect) << "gone once the delay has passed";
  EXPECT_DOUBLE_EQ(DestroySceneObject::kDelaySeconds, 5);
}

}  // namespace
}  // namespace fy::testing
