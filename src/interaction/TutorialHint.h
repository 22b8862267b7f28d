#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// How one tutorial hint object presents itself (the tutorial decides when it shows): what
/// the tutorial pointer shows while the hint is up, and whether the hint fades away on its
/// own. The hint's label (Text or WorldText) keeps its text and its object stays active,
/// so the step order of TutorialManager is untouched; only the label's alpha changes.
class TutorialHint : public Behaviour<TutorialHint> {
 public:
  /// What the step asks the player to touch: a widget, or a world object with a collider.
  /// Empty: nothing to point at.
  Ref<GameObject> target;
  /// Seconds the hint stays fully shown before it fades out; 0 keeps it shown.
  float fadeAfter = 0;
  /// Seconds of the fade.
  float fadeSeconds = 0.6f;

  /// Starts the hint afresh at full opacity.
  void OnEnable() override;
  /// Advances the fade (real time, so a slowed game fades its hints all the same).
  void Update() override;
  /// Seconds since the hint was last shown.
  float shownFor() const { return shownFor_; }
  /// True once a fading hint has gone fully transparent.
  bool faded() const { return fadeAfter > 0 && shownFor_ >= fadeAfter + fadeSeconds; }

 private:
  void SetAlpha(float a);
  float shownFor_ = 0;
};

}  // namespace fy
