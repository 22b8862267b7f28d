#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class CFGamePlay;
class MergeManager;
class Text;

/// Says on the merge button what the merge gives: "2 x Lv1 -> 1 x Lv2, +15 % cars", the
/// change in cars an hour at the line's base speed now, as content works it out from the
/// robot kinds' numbers. Writes only its label; when no merge is offered it reads "Merge".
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

  /// "2 x Lv<k+1> -> 1 x Lv<k+2>, <+N or -N> % cars" for robot kind `kind`.
  static std::string Describe(int kind, int percent);
};

}  // namespace fy
