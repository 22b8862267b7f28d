#pragma once
#include <vector>

#include "core/ObjectType.h"
#include "core/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Rect.h"

namespace fy {

class GameObject;
class Text;

/// Shows and hides the upgrade panels and plays the "not enough coins" message.
/// Reached through InGameUIManager::Instance().
class InGameUIManager : public Singleton<InGameUIManager> {
 public:
  /// [0] crusher, [1] car factory, [2] power house, [3] ship, [4] plane panel.
  std::vector<Ref<GameObject>> upgradePanels;
  /// The message shown when coins are short (authored wording; starts inactive).
  Ref<Text> notEnoughCashTxt;

  /// Shows the upgrade panel of a building kind (Crusher, Factory, Powerhouse, ShipBuilder,
  /// PlaneBuilder); other kinds do nothing.
  void EnablePanels(ObjectType objectType);
  /// Hides the panel of Crusher, Factory or Powerhouse; other kinds do nothing.
  void DisablePanels(ObjectType objectType);
  /// Shows the message at full opacity, lets it rise to (0, 500) over 2 s and fade out
  /// from 1 s to 2 s, then hides it back at (0, 0). Ignored while the message is showing.
  void ShowNotEnoughText();
  /// The same message beside a refused widget: shown on one line kNearGap above `widget`
  /// (screen pixels), rising by kNearRise over 1.2 s and fading out in its second half,
  /// then hidden back at its usual place and size. Ignored while the message is showing.
  void ShowNotEnoughTextNear(const Rect& widget);

  /// Pixels between the widget and the message, and how far the message then rises: it
  /// never leaves the widget by more than 100 pixels.
  static constexpr float kNearGap = 50, kNearRise = 40;
  /// Width of the message's box beside a widget (room for it on one line).
  static constexpr float kNearWidth = 640;

 private:
  void RestoreMessageHome();
  /// The message, with its running tweens stopped, when it may be shown now; null when it
  /// is already showing or the scene has none (logged).
  Text* MessageToShow();
  void SetPanel(ObjectType objectType, int index, bool active);
  struct Message {
    Tween rise;
    Tween fade;
    bool moved = false;  // shown beside a widget: anchor and pivot to put back
    Vec2 homeAnchor{0.5f, 0.5f};
    Vec2 homePivot{0.5f, 0.5f};
    Vec2 homeSize{0, 0};
  };
  NoCopy<Message> message_;
};

}  // namespace fy
