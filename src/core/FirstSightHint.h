#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// Says once what a button does: on the button's object, it shows `card` (words beside the
/// button) the first time the button is on the screen in a save, for `seconds` of real
/// time; pressing the button or the button going away hides it sooner. The save remembers
/// under `seenKey` that it was shown. Made only in a window, like the other look-only widgets.
class FirstSightHint : public Behaviour<FirstSightHint> {
 public:
  Ref<GameObject> card;
  std::string seenKey;
  /// Waits until the save holds this key (empty: no wait).
  std::string afterKey;
  float seconds = 6;

  /// Hides the card; listens for presses of the button on the same object.
  void Awake() override;
  /// The button went away: so do its words.
  void OnDisable() override { Hide(); }
  /// Shows the card the first time the button is up, counts its time down.
  void Update() override;
  /// The words are on the screen now.
  bool showing() const { return left_ > 0; }

 private:
  void Hide();
  float left_ = 0;
};

}  // namespace fy
