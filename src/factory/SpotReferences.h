#pragma once
#include <string>
#include <vector>

#include "platform/core/CachedLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class References;
class SpriteRenderer;
class Transform;

/// One robot spot beside the car factory line: one prepared robot object per robot kind
/// (kind 0 first), of which at most the one of `objectIndex` is active. The kind is stored
/// under spotKey + the spot object's name every frame, so the arrangement survives a
/// restart. A robot whose preceding spot is empty moves down into it, one spot per frame.
/// The spot object and its first child carry sprite renderers: the empty-spot marker.
class SpotReferences : public Behaviour<SpotReferences> {
 public:
  /// The spot's robots, one per kind, kind 0 first (authored).
  std::vector<Ref<Transform>> robotsAtThisSpot;
  /// The robot of the current kind, updated every frame while the spot holds one; keeps
  /// its last value while the spot is empty.
  Ref<Transform> objectOnSpot;
  /// Kind of the robot on the spot, -1 for none (authored start value).
  int objectIndex = -1;
  /// Prefix of the spot's store key (the spot object's name follows it directly).
  std::string spotKey = "SPOT";

  /// Points every robot at this spot, loads (or stores) the kind and shows its robot.
  void Start() override;
  /// Marker, robot bookkeeping, closing up and saving.
  void Update() override;

  /// Sets the spot of every robot of this spot to this one.
  void SetAllRobots();
  /// The stored kind (checked against the robots this spot has).
  int GetSpotObject() const;
  /// Stores objectIndex under the spot's key.
  void SaveSpotObject();
  /// Moves the robot of the stored kind to where kind 0 stands and shows it alone.
  void EnableObjectAtSpot();
  /// Index of this spot in CFGamePlay::spotReferences, or -1.
  int GetIndex() const;
  /// Switches robot `indexHere` of `spotReferences` on or off (interrupting it when off),
  /// frees it and sets that spot's objectIndex.
  void DisableObject(SpotReferences& spotReferences, int indexHere, bool valueToSet, int objectIndex);

  /// The store key of this spot.
  std::string key() const;

 private:
  /// Writes the store key into `out` (reusing its storage).
  void FillKey(std::string& out) const;
  /// Shows or hides the empty-spot markers (the sprites on the spot and its first child).
  void SetMarker(bool shown);

  // Every frame's lookups: the markers, and the bookkeeping of the robot on the spot.
  CachedLookup<SpriteRenderer> ownMarker_;
  CachedLookup<SpriteRenderer> childMarker_;
  CachedLookup<References> robotReferences_;
  NoCopy<std::string> keyScratch_;  // key() without an allocation a frame
};

}  // namespace fy
