#pragma once
#include <vector>

#include "content/InteractionBalance.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class ObjectFollower;
class ScrapDetector;
class Transform;
class TutorialFocus;
class TutorialManager;
class World;

/// What the tutorial points at, made by the area builders.
struct TutorialPlaces {
  /// The first crusher's press: the six first blocks come from it.
  Ref<ScrapDetector> firstPress;
  /// Followed once the trucks start (the first truck, or a marker riding on it).
  Ref<Transform> firstTruck;
  /// Ground points of the first crusher and of the car factory.
  Vec3 crusher{0, 0, 0};
  Vec3 factory{0, 0, 0};
  /// The screen canvas the panel hints live on (the crusher panel's hints sit over it).
  Ref<GameObject> canvas;
};

/// Handles to the tutorial that BuildTutorial made.
struct TutorialContent {
  Ref<TutorialManager> manager;
  /// alltargets: [0] the first truck, [1] the factory marker, [2] the first-delivery marker.
  std::vector<Ref<GameObject>> targets;
  /// allTutorials, hint 0 to 5, all hidden at the start; each with a TutorialHint (the
  /// truck banner and the closing message fade a few seconds after they show).
  std::vector<Ref<GameObject>> hints;
  /// In a window only: the spotlight over the current hint's target, on the canvas.
  Ref<TutorialFocus> focus;
};

/// Makes the tutorial manager with its camera markers and six hints: world signs over the
/// crusher (0) and the factory (4) that turn to the camera, and screen hints for the panel
/// steps (1, 2), the truck banner (3) and the closing message (5). Runs as one scene build.
/// In a window the canvas also gets the tutorial's spotlight (TutorialFocus). A tap on the
/// scene while the camera follows the first truck jumps it to the delivery view.
TutorialContent BuildTutorial(World& world, const TutorialPlaces& places, const TutorialBalance& balance = {});

/// Gives hint k the target `targets[k]` for the tutorial pointer (empty: none).
void PointHintsAt(const TutorialContent& tutorial, const std::vector<Ref<GameObject>>& targets);

}  // namespace fy
