/*
 * Turns a tap on the scene into a camera cut while the tutorial is at truckFollow. It changes the
 * live ObjectFollower's target and moves its transform in the same frame, and skipped_ lets this
 * happen at most once.
 */
#include "interaction/TruckWatchSkip.h"

#include "interaction/ObjectFollower.h"
#include "interaction/TutorialManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace fy {

void TruckWatchSkip::Update() {
  if (skipped_ || TutorialManager::CurrentState() != TutorialManager::TutorialState::truckFollow) return;
  const Input& input = world().input();
  if (!input.pointerWentDown() || world().module<UiSystem>().IsPointerOverUi(input.pointerPosition())) return;
  ObjectFollower* follower = ObjectFollower::instance.get();
  if (!follower || !deliveryView) return;
  // Set only once a follower and a view exist, so a tap before that does not use up the skip.
  skipped_ = true;
  // The same view the tutorial turns to once the truck is in, taken at once.
  follower->target = deliveryView;
  Transform& rig = follower->transform();
  rig.SetPosition(follower->AimPoint());
  if (follower->startRotation && !follower->followZOnly) rig.SetRotation(deliveryView->rotation());
}

}  // namespace fy
