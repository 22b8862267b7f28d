/*
 * Runs the first-run walkthrough as a state machine. Callers set tutorialState, directly or
 * through Reach, and GetTutorial then carries out that step's effects: it switches hint objects,
 * moves or swaps the camera follower's target and, for some steps, leaves the rest to a delayed
 * call. The last step goes through EnableGamePlay, which hands the camera over and writes the
 * store key; once that key is present, GetTutorial goes straight to the end whatever the state
 * says.
 */
#include "interaction/TutorialManager.h"

#include <algorithm>
#include <string>

#include "interaction/ObjectFollower.h"
#include "interaction/SwipeMovement.h"
#include "logistics/ScrapDetector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"

namespace fy {

namespace {
/// Delays of the delayed steps, seconds of real time (the tween engine's delayed calls).
constexpr float kFirstHintDelay = 2, kTruckReachedDelay = 2.5f, kFactoryUpdatedDelay = 0.1f;
}  // namespace

void TutorialManager::Awake() {
  instance = this;
  Register(*this);
}

void TutorialManager::Start() { GetTutorial(); }

void TutorialManager::OnDestroy() {
  // Clears the reference only if it is still this manager's, so a late destroy cannot drop a
  // successor that has already registered.
  if (instance == this) instance = nullptr;
}

TutorialManager::TutorialState TutorialManager::CurrentState() {
  return instance ? instance->tutorialState : TutorialState::tutorialEnd;
}

void TutorialManager::Reach(TutorialState next) {
  tutorialState = next;
  GetTutorial();
}

void TutorialManager::TrucksStarted() {
  if (ObjectFollower* follower = ObjectFollower::instance.get()) {
    if (!alltargets.empty() && alltargets[0]) follower->target = &alltargets[0]->transform();
  }
  GetTutorial();
}

bool TutorialManager::tutorialCompleted() const { return world().store().HasKey(tutorialShownKey); }

// Entering a step has side effects, and a repeated call repeats them: a second call during start
// releases another unlockedItemCount blocks.
void TutorialManager::GetTutorial() {
  if (tutorialCompleted()) {
    tutorialState = TutorialState::tutorialEnd;
    EnableGamePlay();
    return;
  }
  ObjectFollower* follower = ObjectFollower::instance.get();
  switch (tutorialState) {
    case TutorialState::start: {
      if (ScrapDetector* press = scrapDetector.get()) {
        for (int k = 0; k < unlockedItemCount; ++k)
          press->StartSequence(press->SpawnPressedBlock(), "SpawnPressedBlock");
      } else {
        Log::Error("TutorialManager on " + name() + ": no scrapDetector to release the first blocks from");
      }
      world().module<Tweens>().DelayedCall(
          kFirstHintDelay, [this] { ShowFirstHint(); }, Ref<Object>(this));
      break;
    }
    case TutorialState::crusherClicked:
      if (follower && follower->target) {
        // Moves the marker the follower already tracks instead of giving it a new target. The
        // Vec2's y is world z: (12.3, 48.75) puts the marker at x 12.3, z 48.75, with its height
        // kept.
        Transform& marker = *follower->target;
        const Vec3 p = marker.position();
        marker.SetPosition(Vec3(crusherMarkerPosition.x, p.y, crusherMarkerPosition.y));
      } else {
        Log::Error("TutorialManager: the camera follower has no target to move to the crusher");
      }
      ShowHint(1);
      HideHintsExcept({1});
      break;
    case TutorialState::crusherUpdated:
      // Hint 3 is in the keep list of each later step that hides hints, so it stays up while the
      // others change.
      ShowHint(3);
      ShowHint(2);
      HideHintsExcept({2, 3});
      break;
    case TutorialState::crusherClosed: break;
    case TutorialState::truckFollow: HideHintsExcept({3}); break;
    case TutorialState::truckReached:
      // Hints and follower target stay as they are until the delay ends; FollowTruckReachedTarget
      // then changes both.
      world().module<Tweens>().DelayedCall(
          kTruckReachedDelay, [this] { FollowTruckReachedTarget(); }, Ref<Object>(this));
      break;
    case TutorialState::clickFactory:
      if (GameObject* marker = target(1)) {
        const Vec3 p = marker->transform().position();
        marker->transform().SetPosition(Vec3(p.x, factoryMarkerHeight, p.z));
        if (follower) {
          follower->target = &marker->transform();
          follower->startRotation = false;  // plain mode: exactly onto the marker
        }
      }
      // Keeping 5 does not show it; FinishFactoryUpdated does that.
      HideHintsExcept({3, 5});
      break;
    case TutorialState::factoryUpdated:
      world().module<Tweens>().DelayedCall(
          kFactoryUpdatedDelay, [this] { FinishFactoryUpdated(); }, Ref<Object>(this));
      break;
    case TutorialState::tutorialEnd: EnableGamePlay(); break;
  }
}

void TutorialManager::ShowFirstHint() { ShowHint(0); }

void TutorialManager::FollowTruckReachedTarget() {
  if (GameObject* marker = target(2)) {
    if (ObjectFollower* follower = ObjectFollower::instance.get()) follower->target = &marker->transform();
  }
  ShowHint(4);
  HideHintsExcept({4, 3});
}

void TutorialManager::FinishFactoryUpdated() {
  ShowHint(5);
  HideHintsExcept({3, 5});
  // EnableGamePlay stores the key, and the state is then set directly: going through Reach would
  // run EnableGamePlay a second time.
  EnableGamePlay();
  tutorialState = TutorialState::tutorialEnd;
}

void TutorialManager::EnableGamePlay() {
  // The follower goes off before the swipe rig comes on, so the two do not both steer the camera.
  if (ObjectFollower* follower = ObjectFollower::instance.get()) follower->SetEnabled(false);
  if (SwipeMovement* swipe = world().FindObjectOfType<SwipeMovement>(true)) {
    swipe->SetEnabled(true);
  } else {
    Log::Error("TutorialManager: the scene has no SwipeMovement to hand the camera to");
  }
  // Written even when no SwipeMovement was found, so later GetTutorial calls take the completed
  // branch in either case.
  world().store().SetInt(tutorialShownKey, 1);
}

void TutorialManager::ShowHint(int index) {
  if (index < 0 || static_cast<size_t>(index) >= allTutorials.size() || !allTutorials[static_cast<size_t>(index)]) {
    Log::Error("TutorialManager on " + name() + ": no hint object " + std::to_string(index) + " in allTutorials");
    return;
  }
  allTutorials[static_cast<size_t>(index)]->SetActive(true);
}

void TutorialManager::HideHintsExcept(std::initializer_list<int> keep) {
  for (size_t k = 0; k < allTutorials.size(); ++k) {
    if (std::find(keep.begin(), keep.end(), static_cast<int>(k)) != keep.end()) continue;
    if (GameObject* hint = allTutorials[k].get()) hint->SetActive(false);
  }
}

GameObject* TutorialManager::target(size_t index) const {
  GameObject* marker = index < alltargets.size() ? alltargets[index].get() : nullptr;
  if (!marker)
    Log::Error("TutorialManager on " + name() + ": no camera target " + std::to_string(index) + " in alltargets");
  return marker;
}

}  // namespace fy
