#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

namespace fy {

class GameObject;
class RectTransform;

/// The tutorial's spotlight: while a hint with a target (TutorialHint::target) is up, a
/// pointer rests on the target, a pulsing outline rings it and four shades dim the rest
/// of the screen a little. Lives on a canvas object above the panels; its widgets never
/// take a press. Hidden while no hint points anywhere or the target is off the screen.
class TutorialFocus : public Behaviour<TutorialFocus> {
 public:
  /// The hint objects, in step order (the TutorialManager's allTutorials).
  std::vector<Ref<GameObject>> hints;
  /// The four shades (below, above, left, right of the target), the outline and the
  /// pointer, whose top left corner is its tip (top right, drawn mirrored, near the right
  /// edge of the screen).
  std::vector<Ref<RectTransform>> shades;
  Ref<RectTransform> ring;
  Ref<RectTransform> pointer;
  /// Pixels of room between the target and its outline; the smallest outline drawn.
  float margin = 8;
  Vec2 minRing{120, 90};
  /// Pulses of the outline (and of the pointer) per second, and how far they swell, pixels.
  float pulsesPerSecond = 1.4f;
  float pulsePixels = 10;

  /// Places the spotlight on this frame's target (after the camera moved).
  void LateUpdate() override;

  /// True while the spotlight shows.
  bool pointing() const { return pointing_; }
  /// Screen point the pointer's tip shows (pixels, origin bottom left).
  Vec2 pointerTip() const { return tip_; }

  /// The screen rect and aim point of a target: a widget's rect and centre, or a world
  /// object's collider projected by the main camera. False when it is not on the screen.
  static bool ScreenPlaceOf(const GameObject& target, Rect& rect, Vec2& aim);

 private:
  void Show(bool on);
  bool pointing_ = false;
  Vec2 tip_{0, 0};
  Rect target_;
};

}  // namespace fy
