#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class Text;

/// The interface widgets of the scene; every manager finds it by a scene search (it is not
/// registered). One per scene.
class UIRefs : public Behaviour<UIRefs> {
 public:
  /// One upgrade panel: its buttons and texts at fixed indices (see the constants).
  struct TaskSpecificUI {
    /// allButtons index: the level or unlock upgrade (add robot, crane, crusher level, chimney).
    static constexpr int kLevelButton = 0;
    /// allButtons index: the speed upgrade (robot, ship/plane line, crusher, power speed).
    static constexpr int kSpeedButton = 1;
    /// allButtons index: the coin multiplier.
    static constexpr int kCoinButton = 2;
    /// normalTexts index: level text of button 0.
    static constexpr int kLevelButtonLevelText = 0;
    /// normalTexts index: level text of button 1.
    static constexpr int kSpeedButtonLevelText = 1;
    /// normalTexts index: level text of button 2.
    static constexpr int kCoinButtonLevelText = 2;
    /// normalTexts index: price text of button 0.
    static constexpr int kLevelButtonPriceText = 3;
    /// normalTexts index: price text of button 1.
    static constexpr int kSpeedButtonPriceText = 4;
    /// normalTexts index: price text of button 2.
    static constexpr int kCoinButtonPriceText = 5;

    /// Name of the panel (for diagnostics).
    std::string taskName = "FactoryUI";
    /// The panel's upgrade buttons, at the k...Button indices.
    std::vector<Ref<Button>> allButtons;
    /// The panel's level and price texts, at the k...Text indices.
    std::vector<Ref<Text>> normalTexts;

    /// The button at `index`, or null when the panel has no such entry or it is destroyed.
    Button* ButtonAt(int index) const;
    /// The text at `index`, or null when the panel has no such entry or it is destroyed.
    Text* TextAt(int index) const;
  };

  /// The taskSpecificUIs index of each upgrade panel, the one numbering of the five panels
  /// (the scene builds them in another order; see InGameUIManager::upgradePanels).
  enum PanelIndex : int {
    /// The car factory panel (robot speed, add robot).
    kCarFactoryPanel = 0,
    /// The ship development panel (crane, line speed).
    kShipPanel = 1,
    /// The crusher panel (crusher level and speed).
    kCrusherPanel = 2,
    /// The power house panel (chimney, power speed).
    kPowerHousePanel = 3,
    /// The plane development panel (its crane and line speed take the record from their own
    /// settings; the coin multiplier uses it like every other).
    kPlanePanel = 4,
    /// How many panels there are.
    kPanelCount = 5,
  };

  /// Shows "Level " + level number.
  Ref<Text> levelText;
  /// The coin counter.
  Ref<Text> coinsText;
  /// The upgrade panels, in the order of the k...Panel constants.
  std::vector<TaskSpecificUI> taskSpecificUIs;

  /// The scene's UIRefs (first on an active object), or null.
  static UIRefs* Find();
};

}  // namespace fy
