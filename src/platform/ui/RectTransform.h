#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace fy {

class GameObject;

/// Place and size of a widget in screen pixels (origin bottom left), relative to its parent
/// rect: the rect of the nearest ancestor with a RectTransform, or the whole screen at a
/// Canvas (or with no such ancestor). The widget's pivot point sits at the anchor point of
/// the parent rect plus anchoredPosition:
///   pivotPoint = parent.min + anchor * parent.size + anchoredPosition
///   rect.min   = pivotPoint - pivot * size
/// With the defaults (anchor and pivot at the centre) anchoredPosition is the offset of the
/// widget's centre from its parent's centre. A widget object without a RectTransform fills
/// its parent rect (labels and icons laid over a button).
class RectTransform final : public Behaviour<RectTransform> {
 public:
  /// Pixels from the anchor point to the pivot.
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  /// Width and height in pixels.
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s) { size_ = s; }
  /// Point of the parent rect the widget hangs from, 0..1 per axis (0,0 = bottom left).
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 a) { anchor_ = a; }
  /// Point of the widget that anchoredPosition places, 0..1 per axis.
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { pivot_ = p; }

  /// This widget's rect on the screen.
  Rect screenRect() const;

  /// The screen rect of a widget object: its RectTransform's, else its parent rect.
  static Rect ScreenRectOf(const GameObject& obj);
  /// The RectTransform of `obj`, added when it has none.
  static RectTransform& Of(GameObject& obj);

 private:
  Vec2 anchoredPosition_{0, 0};
  Vec2 size_{100, 100};
  Vec2 anchor_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace fy
