#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/TutorialEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class ScrapDetector;

/// The first-run walkthrough of one economy loop: holds the current step, shows the hint
/// objects of each step, points the camera follower at the places of interest and, at the
/// end, hands the camera to the player and stores "TutorialShown". Other components write
/// `tutorialState` and then call GetTutorial(); several read it to hold actions back.
class TutorialManager : public Behaviour<TutorialManager>, public TutorialEvents {
 public:
  /// Tutorial steps in the order the player meets them.
  using TutorialState = fy::TutorialState;

  /// The live manager of the scene; empty before its Awake and once it is destroyed.
  static inline Ref<TutorialManager> instance;

  /// Store key (integer 1) that is present once the tutorial has ended; only presence counts.
  std::string tutorialShownKey = "TutorialShown";
  /// Camera markers: [0] followed once the trucks start, [1] at clickFactory, [2] at truckReached.
  std::vector<Ref<GameObject>> alltargets;
  /// Hint objects shown step by step, indices 0 to 5.
  std::vector<Ref<GameObject>> allTutorials;
  /// Current step; write it, then call GetTutorial().
  TutorialState tutorialState = TutorialState::start;
  /// Source of the first pressed blocks released at the start.
  Ref<ScrapDetector> scrapDetector;
  /// Pressed blocks released at once on the start step.
  int unlockedItemCount = 6;
  /// Where the camera follower's marker goes when the first crusher is tapped (world x, z):
  /// the first crusher's viewing point in the scene's layout.
  Vec2 crusherMarkerPosition{12.3f, 48.75f};
  /// Height given to the factory marker (alltargets[1]) at the factory step: the camera
  /// rig's height, since the follower then goes exactly onto the marker.
  float factoryMarkerHeight = 47.5f;

  /// Registers `instance` and the live walkthrough of TutorialEvents.
  void Awake() override;
  /// Runs the current step once on the first activation.
  void Start() override;
  /// Leaves the registry.
  void OnDestroy() override;

  /// Carries out the current step; collapses to tutorialEnd once "TutorialShown" is stored.
  void GetTutorial();
  /// Switches the camera follower off, the swipe rig on, and stores "TutorialShown" = 1.
  void EnableGamePlay();

  /// `tutorialState`.
  TutorialState step() const override { return tutorialState; }
  /// Sets `tutorialState` to `next`, then GetTutorial().
  void Reach(TutorialState next) override;
  /// Points the camera follower at alltargets[0] (when both exist), then GetTutorial().
  void TrucksStarted() override;

  /// The live manager's step; tutorialEnd when the scene has no tutorial (nothing to wait for).
  static TutorialState CurrentState();
  /// True when the store already records a completed tutorial.
  bool tutorialCompleted() const;
  /// Shows hint `index` (out-of-range indices log and do nothing).
  void ShowHint(int index);
  /// Deactivates every hint whose index is not in `keep`; the kept ones stay as they are.
  void HideHintsExcept(std::initializer_list<int> keep);

 private:
  void ShowFirstHint();
  void FollowTruckReachedTarget();
  void FinishFactoryUpdated();
  GameObject* target(size_t index) const;
};

}  // namespace fy
