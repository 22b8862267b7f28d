#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// Tutorial steps in the order the player meets them (`crusherClosed` is never entered).
enum class TutorialState : int32_t {
  start = 0,
  crusherClicked = 1,
  crusherUpdated = 2,
  crusherClosed = 3,
  truckFollow = 4,
  truckReached = 5,
  clickFactory = 6,
  factoryUpdated = 7,
  tutorialEnd = 8,
};

/// The first-run walkthrough as the areas below the tutorial see it: the step it is on and
/// what they tell it. TutorialManager implements it and registers itself as the live one.
class TutorialEvents {
 public:
  /// The live walkthrough; null when the scene has none or it is destroyed.
  static TutorialEvents* Live();

  /// The current step.
  virtual TutorialState step() const = 0;
  /// Moves to `next` and carries that step out.
  virtual void Reach(TutorialState next) = 0;
  /// The trucks have started: the camera follower takes the first marker, then the current
  /// step is carried out.
  virtual void TrucksStarted() = 0;

 protected:
  /// Makes `walkthrough` (a component that implements this interface) the live one.
  static void Register(Component& walkthrough);
  ~TutorialEvents() = default;

 private:
  static inline Ref<Component> live_;
};

}  // namespace fy
