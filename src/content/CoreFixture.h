#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/OrientationLayout.h"

namespace fy {

class CoinsManager;
class FXManager;
class GameManager;
class InGameUIManager;
class MoneyManager;

class Camera;
class GameObject;
class ParticleEffect;
class RectTransform;
class Text;
class UpgradeDescription;
class Transform;
class World;

/// What the small core scene holds; the numbers are test settings, not game balance.
struct CoreFixtureOptions {
  /// Authored starting balance of the wallet (used when the store has no "Coin").
  int startingCoins = 0;
  /// Price of one coin-multiplier level.
  int coinsRequired = 25000;
  /// Coins per world-to-counter burst.
  int numberOfCoins = 5;
  /// Flying coin images (FXManager::coinImages).
  int coinImagePool = 8;
  /// World coins for world-to-world flights.
  int worldCoinPool = 8;
  /// World coins for interface-to-world flights.
  int worldCurrencyPool = 8;
  /// Number of crusher unlock effects.
  int crusherCount = 6;
  /// Tint of disabled button images.
  Color disabledUicolor{0.5f, 0.5f, 0.5f, 1};
  /// Show the five upgrade panels from the start (they start hidden otherwise).
  bool panelsShown = false;
  /// Leave out a manager when a test brings its own (or needs it missing).
  bool withGameManager = true;
  /// Adds the MoneyManager.
  bool withMoneyManager = true;
  /// Adds the CoinsManager with startingCoins and coinsRequired.
  bool withCoinsManager = true;
  /// Adds the InGameUIManager with the five panels and the message.
  bool withInGameUIManager = true;
  /// Adds the FXManager with the pools, bank and effects.
  bool withFXManager = true;
};

/// Portrait screens narrower than this many pixels cannot hold a panel's three upgrades side
/// by side: the panels lay them out in rows (CoreFixturePanel::narrowLayout).
inline constexpr float kPanelRowsBelow = 1040;

/// One upgrade panel object: three buttons and six texts at the fixed indices; in a window
/// also a title with an icon and a description of each upgrade.
struct CoreFixturePanel {
  /// The panel object (shown and hidden by InGameUIManager).
  Ref<GameObject> root;
  /// Its buttons and texts.
  UIRefs::TaskSpecificUI ui;
  /// In a window only: the panel's title, and per button what it gives (empty headless).
  Ref<Text> title;
  std::vector<Ref<UpgradeDescription>> descriptions;
  /// Where the panel and its widgets sit on a screen narrower than kPanelRowsBelow: a
  /// narrower panel with one row per upgrade, its words beside its button.
  std::vector<std::pair<Ref<RectTransform>, WidgetPlacement>> narrowLayout;
};

/// Handles to everything BuildCoreFixture made.
struct CoreFixture {
  /// "Main Camera", tagged MainCamera.
  Ref<Camera> camera;
  /// The screen canvas holding every widget.
  Ref<GameObject> canvas;
  /// On the canvas.
  Ref<UIRefs> uiRefs;
  /// The coin counter.
  Ref<Text> coinsText;
  /// "Level N".
  Ref<Text> levelText;
  /// The not-enough message, inactive.
  Ref<Text> notEnoughCashTxt;
  /// The counter icon: FXManager's coinsTarget and uicoin.
  Ref<GameObject> coinIcon;
  /// In InGameUIManager order: [0] crusher, [1] car factory, [2] power house, [3] ship, [4] plane.
  std::vector<CoreFixturePanel> panels;
  /// The managers (empty when left out by the options).
  Ref<GameManager> gameManager;
  Ref<MoneyManager> moneyManager;
  Ref<CoinsManager> coinsManager;
  Ref<InGameUIManager> inGameUIManager;
  Ref<FXManager> fxManager;
  /// The coin pools, as FXManager holds them.
  std::vector<Ref<GameObject>> coinImages;
  std::vector<Ref<GameObject>> worldCoins;
  std::vector<Ref<GameObject>> worldCurrency;
  /// The bank that swells under arriving world coins.
  Ref<Transform> bank;
  /// The effects, as FXManager holds them.
  Ref<ParticleEffect> confetti;
  Ref<ParticleEffect> confettiOnLevelEnd;
  Ref<ParticleEffect> upgradeParticles;
  Ref<ParticleEffect> shipUnlockPart;
  Ref<ParticleEffect> powerhouseUnlockPart;
  Ref<ParticleEffect> planeUnlockPart;
  std::vector<Ref<ParticleEffect>> crusherParticles;

  /// The panel record at a UIRefs index (UIRefs::kCarFactoryPanel ... kPlanePanel).
  const UIRefs::TaskSpecificUI& uiPanel(int uiRefsIndex) const;
};

/// Makes the core scene in `world`: a main camera looking at the origin from (0, 10, -10),
/// a canvas with the coin counter and icon, the level text, the hidden not-enough message,
/// five upgrade panels (UIRefs holds car factory, ship, crusher, power house, plane in that
/// order; InGameUIManager its own order), the three coin pools (inactive), the bank at
/// (4, 0, 2), the effects, and the core managers wired to them, each multiplier button
/// bound to CoinsManager::BuyBonus. Runs as one scene build (also inside a larger one), so
/// the managers wake once everything exists.
CoreFixture BuildCoreFixture(World& world, const CoreFixtureOptions& options = {});

}  // namespace fy
