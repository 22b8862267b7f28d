#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// Layout tool for content work: the R key stacks the last five sceneObjects in a column
/// on this object, jumpDistance apart.
class StackObjects : public Behaviour<StackObjects> {
 public:
  /// Entries ActiveStack places.
  static constexpr int kStackCount = 5;

  /// The objects to stack; the last five are used.
  std::vector<Ref<GameObject>> sceneObjects;
  /// Height between two stacked objects, world units.
  float jumpDistance = 2;

  /// Runs ActiveStack when R goes down.
  void Update() override;
  /// Places the last five entries: the first at this object, each next one jumpDistance above.
  void ActiveStack();
};

}  // namespace fy
