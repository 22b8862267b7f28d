#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class GameObject;
class Transform;

namespace ShipDevelopment {

class References;

/// A dock crane: fixes the parts of a ship or a plane one after another (swing the arm to
/// rest, travel to the part, aim, drop a small copy into place, show the part) and reports
/// the item finished after its last part. Every step lasts developmentGap - speedFactor
/// seconds, read afresh at each use; a step of zero or less ends on the next frame.
class CraneManager : public Behaviour<CraneManager> {
 public:
  /// The item being built, set by StartDeveloping.
  Ref<References> shipReferences;
  /// The arm's pivot.
  Ref<Transform> partToRotate;
  /// Base length of a step, in seconds.
  float developmentGap = 3;
  /// Index of the first part this crane places: 0 for a front crane, else half the parts.
  int startIndex = 0;
  /// Where the carried copy hangs.
  Ref<Transform> hook;
  /// A front crane starts at part 0; any other crane at half the parts (rounded down).
  bool frontCrane = false;
  /// Idle flag: false while building, true once the last part is placed. The lines test
  /// and clear it on their first crane to gate the next item.
  bool shipShifted = true;
  /// Seconds taken off every step (the speed upgrade writes it).
  float speedFactor = 0;
  /// Working effects, shown while the crane carries a part.
  std::vector<Ref<GameObject>> particles;
  /// Part indexes at which the arm turns 5 degrees less; the item's list on each start.
  std::vector<int> rightRotationIndexs;
  /// Local scale of the carried copy under the hook.
  Vec3 partSize{0.15f, 0.15f, 0.15f};

  /// Begins building `shipHere` (an object carrying a ShipDevelopment::References).
  void StartDeveloping(Transform& shipHere);
  /// The building loop (timed sequence).
  Sequence DevelopShip();
  /// Shows or hides every working effect.
  void EnableDisableParticles(bool valueToSet);
  /// One burst of sparks at a world point, lasting one step (timed sequence).
  Sequence EnableDisableAttchmentParticles(Vec3 positionToSet);
  /// Tweens the arm back to local rotation (0, 0, 0) over 1 s.
  void ResetRotation();

  /// Seconds of one step now: developmentGap - speedFactor (may be zero or negative).
  float StepTime() const { return developmentGap - speedFactor; }

 private:
  /// The spark object for the current item: the plane line's own for planes when it has
  /// one, else the ship line's.
  GameObject* SparkObject() const;
  /// The copy on the hook while one is carried (destroyed if a new item interrupts).
  NoCopy<Ref<GameObject>> carried_;
};

}  // namespace ShipDevelopment
}  // namespace fy
