#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class CFGamePlay;
class MergeManager;
class Text;

/// Says by the merge button what the merge gives: "2 x Lv1 -> 1 x Lv2" over "+15 % cars",
/// the change in cars an hour at the line's base speed now, as content works it out from the
/// robot kinds' numbers. Writes only its own label, empty when no merge is offered.
class MergeOffer : public Behaviour<MergeOffer> {
 public:
  /// The merge it describes, the line whose base speed counts, and the button's label.
  Ref<MergeManager> merge;
  Ref<CFGamePlay> line;
  Ref<Text> label;
  /// Percent change in cars an hour when two robots of `kind` become one of the next kind,
  /// at base line speed `baseSpeed`.
  std::function<int(int kind, float baseSpeed)> gainPercent;

  /// Rewrites the label from this frame's spots and speed.
  void LateUpdate() override;

  /// "2 x Lv<k+1> -> 1 x Lv<k+2>" and "<+N or -N> % cars" on a second line, for robot kind `kind`.
  static std::string Describe(int kind, int percent);
};

}  // namespace fy
