#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Button;
class SpotReferences;

/// Offers the merge button while two neighbouring spots hold robots of the same kind
/// (kind 3 never merges); a merge turns them into one robot of the next kind on the first
/// of the two spots and leaves the second empty, over 0.5 s.
class MergeManager : public Behaviour<MergeManager> {
 public:
  /// Snapshot of CFGamePlay::spotReferences, taken in Start.
  std::vector<Ref<SpotReferences>> spotReferences;
  /// The merge button; its object is shown only while a merge is possible.
  Ref<Button> mergeButton;

  /// Takes the snapshot and binds StartMerge to the button.
  void Start() override;
  /// Shows or hides the button (CheckIfSame).
  void Update() override;

  /// [pair, receiver]: the first two neighbouring spots of one mergeable kind and the spot
  /// that receives the merged robot; both empty when none. Shows the button exactly when a
  /// pair was found.
  std::vector<std::vector<int>> CheckIfSame();
  /// Index of the first spot of CheckIfSame's pair, or -1 (without building the lists).
  int FirstSamePair() const;
  /// Press handler of the merge button.
  void StartMerge();
  /// The merge; does nothing when no pair exists.
  Sequence MergeObjects();
  /// Takes robot kind `indexHere` of spot `i` off the line (its vehicle, if any, loses its
  /// robot list), frees it and empties the spot.
  void DisableObject(int i, int indexHere);

 private:
  /// Shows the merge button exactly when a pair was found (`pairAt` >= 0).
  void ShowButton(int pairAt);
};

}  // namespace fy
