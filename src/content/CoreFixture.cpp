#include "content/CoreFixture.h"

#include <iterator>

#include "core/CoinFloaters.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/InGameUIManager.h"
#include "core/MoneyManager.h"
#include "core/UpgradeDescription.h"
#include "feedback/FXManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

/// Dark ink on the cream button face.
constexpr Color kButtonLabelColor{0.16f, 0.15f, 0.2f, 1};

/// Gives a widget its anchor, anchored position and size.
RectTransform& Place(GameObject& obj, Vec2 anchor, Vec2 position, Vec2 size) {
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(anchor);
  rt.SetAnchoredPosition(position);
  rt.SetSize(size);
  return rt;
}

/// A 300 x 60 text label under `parent`.
Text& MakeText(World& w, const std::string& name, Transform& parent, Vec2 anchor, Vec2 position) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  Place(obj, anchor, position, Vec2(300, 60));
  return obj.AddComponent<Text>();
}

/// What a panel says about itself and each of its three upgrades.
struct PanelLook {
  const char* title;
  const char* icon;  // a sprite the window draws
  struct Upgrade {
    const char* what;  // the value the purchase raises
    int valueOffset;   // value at shown level L: L + valueOffset
    const char* valuePrefix;
  } upgrades[3];
};

/// The order the panels are built in, which is InGameUIManager's (upgradePanels) and that of
/// kPanelLooks: each entry is where the panel built at that position sits in UIRefs.
constexpr UIRefs::PanelIndex kPanelBuildOrder[] = {UIRefs::kCrusherPanel, UIRefs::kCarFactoryPanel,
                                                   UIRefs::kPowerHousePanel, UIRefs::kShipPanel, UIRefs::kPlanePanel};

/// In kPanelBuildOrder: crusher, car factory, power house, ship, plane; per button
/// (level, speed, multiplier) the line under it that says what it buys. The coin multiplier
/// is the same on every panel; the add-robot level L stands for L + 1 robots (the line
/// starts with two).
constexpr PanelLook kPanelLooks[] = {
    {"Crusher", "icon_crusher", {{"Crusher level", 0, ""}, {"Crusher speed", 0, ""}, {"Coins", 0, "x"}}},
    {"Car Factory", "icon_factory", {{"Robots", 1, ""}, {"Robot speed", 0, ""}, {"Coins", 0, "x"}}},
    {"Power House", "icon_power", {{"Chimneys", 0, ""}, {"Burn speed", 0, ""}, {"Coins", 0, "x"}}},
    {"Ship Dock", "icon_ship", {{"Cranes", 0, ""}, {"Line speed", 0, ""}, {"Coins", 0, "x"}}},
    {"Plane Hangar", "icon_plane", {{"Cranes", 0, ""}, {"Line speed", 0, ""}, {"Coins", 0, "x"}}},
};

/// Panel layout, in pixels from the panel's centre. The panel's lower edge stays above the
/// merge and max-speed buttons at the bottom of the screen.
constexpr Vec2 kPanelSize{1000, 500};
constexpr float kPanelCentreY = 470;
constexpr float kColumnGap = 330;
constexpr float kTitleY = 190, kLevelTextY = 100, kButtonY = -15, kDescriptionY = -128, kShortfallY = -178;
constexpr Vec2 kButtonSize{300, 150};

/// The narrow panel: one row per upgrade, the button at the left and its level, what it gives
/// and the shortfall stacked at the right; the title row above. Its lower edge stays where
/// the wide panel's is, and it leaves kPanelRowsBelow - its width for the margins.
constexpr Vec2 kRowsPanelSize{680, 620};
constexpr float kRowsPanelCentreY = kPanelCentreY - kPanelSize.y * 0.5f + kRowsPanelSize.y * 0.5f;
constexpr float kRowsButtonX = -170, kRowsWordsX = 165, kRowsWordsWidth = 310;
constexpr float kRowsTitleY = 255, kRowsFirstY = 110, kRowsPitch = 165;
constexpr float kRowsLevelDy = 48, kRowsDescriptionDy = -5, kRowsShortfallDy = -54;

/// The height of row `k`'s centre in the narrow panel.
constexpr float RowY(int k) { return kRowsFirstY - kRowsPitch * static_cast<float>(k); }

/// Records where `obj` sits in the narrow panel (same anchor and pivot as authored).
void SitsNarrowAt(CoreFixturePanel& panel, GameObject& obj, Vec2 position, Vec2 size) {
  RectTransform& rt = RectTransform::Of(obj);
  panel.narrowLayout.emplace_back(&rt, WidgetPlacement{rt.anchor(), rt.pivot(), position, size});
}

/// A button captioned `caption`, with its own background image and two child images (icon,
/// coin badge) that take the enabled/disabled tint, a label, and an attention pulse. The
/// price text is laid over its lower half, beside the coin.
Button& MakeButton(World& w, const std::string& name, const std::string& caption, Transform& parent, Vec2 position) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  Place(obj, Vec2(0.5f, 0.5f), position, kButtonSize);
  obj.AddComponent<Image>().sprite = "button_bg";
  Button& button = obj.AddComponent<Button>();
  obj.AddComponent<AttentionPulse>();
  GameObject& icon = w.CreateGameObject(name + "Icon", &obj.transform());
  Place(icon, Vec2(0, 1), Vec2(46, -44), Vec2(56, 56));
  icon.AddComponent<Image>().sprite = "upgrade_icon";
  GameObject& badge = w.CreateGameObject(name + "Badge", &obj.transform());
  Place(badge, Vec2(0.5f, 0), Vec2(-86, 42), Vec2(48, 48));
  badge.AddComponent<Image>().sprite = "coin";
  GameObject& labelObj = w.CreateGameObject(name + "Label", &obj.transform());
  Place(labelObj, Vec2(0.5f, 1), Vec2(30, -44), Vec2(220, 56));
  Text& label = labelObj.AddComponent<Text>();
  label.text = caption;
  label.fontSize = 32;
  label.raycastTarget = false;
  label.SetColor(kButtonLabelColor);
  return button;
}

/// A label of the panel's own that never takes a press from the buttons below it.
Text& MakePanelLabel(World& w, const std::string& name, Transform& panel, Vec2 position, Vec2 size, int fontSize,
                     Color color) {
  Text& t = MakeText(w, name, panel, Vec2(0.5f, 0.5f), position);
  RectTransform::Of(t.gameObject()).SetSize(size);
  t.fontSize = fontSize;
  t.raycastTarget = false;
  t.SetColor(color);
  return t;
}

/// What only a window shows on a panel: its icon and title, and per upgrade the line of
/// what it gives and the shortfall line, kept up by an UpgradeDescription on the button.
void DecoratePanel(World& w, CoreFixturePanel& panel, const PanelLook& look, GameObject& root) {
  Transform& rt = root.transform();
  GameObject& icon = w.CreateGameObject("TitleIcon", &rt);
  Place(icon, Vec2(0.5f, 0.5f), Vec2(-410, kTitleY), Vec2(84, 84));
  icon.AddComponent<Image>().sprite = look.icon;
  icon.GetComponent<Image>()->raycastTarget = false;
  SitsNarrowAt(panel, icon, Vec2(-285, kRowsTitleY), Vec2(84, 84));
  Text& title = MakePanelLabel(w, "Title", rt, Vec2(-70, kTitleY), Vec2(560, 80), 52, Color::White());
  title.alignment = Text::Alignment::Left;
  // Clear of the close button in the narrow panel's top right corner.
  SitsNarrowAt(panel, title.gameObject(), Vec2(-5, kRowsTitleY), Vec2(430, 80));
  title.text = look.title;
  panel.title = &title;
  for (int k = 0; k < 3; ++k) {
    const float x = kColumnGap * static_cast<float>(k - 1);
    const PanelLook::Upgrade& u = look.upgrades[k];
    Text& line = MakePanelLabel(w, "Gives" + std::to_string(k), rt, Vec2(x, kDescriptionY), Vec2(320, 50), 30,
                                Color{0.85f, 0.95f, 1, 1});
    Text& need = MakePanelLabel(w, "Need" + std::to_string(k), rt, Vec2(x, kShortfallY), Vec2(320, 46), 28,
                                Color{1, 0.55f, 0.35f, 1});
    SitsNarrowAt(panel, line.gameObject(), Vec2(kRowsWordsX, RowY(k) + kRowsDescriptionDy), Vec2(kRowsWordsWidth, 50));
    SitsNarrowAt(panel, need.gameObject(), Vec2(kRowsWordsX, RowY(k) + kRowsShortfallDy), Vec2(kRowsWordsWidth, 46));
    Button* button = panel.ui.ButtonAt(k);
    UpgradeDescription& d = button->gameObject().AddComponent<UpgradeDescription>();
    d.button = button;
    d.levelText = panel.ui.TextAt(k);
    d.priceText = panel.ui.TextAt(k + 3);
    d.description = &line;
    d.shortfall = &need;
    d.what = u.what;
    d.valueOffset = u.valueOffset;
    d.valuePrefix = u.valuePrefix;
    panel.descriptions.emplace_back(&d);
  }
}

/// An upgrade panel: background, buttons [0..2] in a row, level texts [0..2] above them
/// and price texts [3..5] on their lower halves, beside the coin.
CoreFixturePanel MakePanel(World& w, const std::string& name, const std::string& taskName, const PanelLook& look,
                           Transform& canvas, bool shown) {
  CoreFixturePanel panel;
  GameObject& root = w.CreateGameObject(name, &canvas);
  Place(root, Vec2(0.5f, 0), Vec2(0, kPanelCentreY), kPanelSize);
  Image& bg = root.AddComponent<Image>();
  bg.sprite = "panel";
  bg.SetColor(Color{0.13f, 0.17f, 0.27f, 0.94f});
  panel.root = &root;
  panel.ui.taskName = taskName;
  SitsNarrowAt(panel, root, Vec2(0, kRowsPanelCentreY), kRowsPanelSize);
  const char* buttons[] = {"LevelButton", "SpeedButton", "CoinButton"};
  const char* captions[] = {"Level", "Speed", "Income"};
  for (int k = 0; k < 3; ++k) {
    const float x = kColumnGap * static_cast<float>(k - 1);
    Button& button = MakeButton(w, buttons[k], captions[k], root.transform(), Vec2(x, kButtonY));
    panel.ui.allButtons.emplace_back(&button);
    SitsNarrowAt(panel, button.gameObject(), Vec2(kRowsButtonX, RowY(k)), kButtonSize);
  }
  for (int k = 0; k < 3; ++k) {
    const float x = kColumnGap * static_cast<float>(k - 1);
    Text& level = MakePanelLabel(w, "LevelText" + std::to_string(k), root.transform(), Vec2(x, kLevelTextY),
                                 Vec2(300, 56), 34, Color{1, 0.86f, 0.35f, 1});
    panel.ui.normalTexts.emplace_back(&level);
    SitsNarrowAt(panel, level.gameObject(), Vec2(kRowsWordsX, RowY(k) + kRowsLevelDy), Vec2(kRowsWordsWidth, 56));
  }
  for (int k = 0; k < 3; ++k) {
    const float x = kColumnGap * static_cast<float>(k - 1);
    // Beside the coin badge on the button's lower half, wherever the button sits.
    const Vec2 onButton(36, -kButtonSize.y * 0.5f + 42);
    Text& price = MakePanelLabel(w, "PriceText" + std::to_string(k), root.transform(), Vec2(x, kButtonY) + onButton,
                                 Vec2(140, 52), 34, kButtonLabelColor);
    price.alignment = Text::Alignment::Left;
    SitsNarrowAt(panel, price.gameObject(), Vec2(kRowsButtonX, RowY(k)) + onButton, Vec2(140, 52));
    panel.ui.normalTexts.emplace_back(&price);
  }
  if (w.shownInWindow()) DecoratePanel(w, panel, look, root);
  root.SetActive(shown);
  return panel;
}

/// A one-shot 1 s effect that waits to be played.
ParticleEffect& MakeEffect(World& w, const std::string& name, Vec3 position) {
  GameObject& obj = w.CreateGameObject(name);
  obj.transform().SetPosition(position);
  ParticleEffect& fx = obj.AddComponent<ParticleEffect>();
  fx.playOnAwake = false;
  fx.loop = false;
  fx.duration = 1;
  return fx;
}

/// `count` inactive world coins resting at `at`.
std::vector<Ref<GameObject>> MakeWorldPool(World& w, const std::string& prefix, int count, Vec3 at) {
  std::vector<Ref<GameObject>> pool;
  for (int k = 0; k < count; ++k) {
    GameObject& coin = w.CreateGameObject(prefix + std::to_string(k));
    coin.transform().SetPosition(at);
    coin.transform().SetLocalScale(Vec3(0.3f));
    coin.AddComponent<MeshRenderer>(PrimitiveShape::Cylinder);
    coin.SetActive(false);
    pool.emplace_back(&coin);
  }
  return pool;
}

}  // namespace

const UIRefs::TaskSpecificUI& CoreFixture::uiPanel(int uiRefsIndex) const {
  return uiRefs->taskSpecificUIs.at(static_cast<size_t>(uiRefsIndex));
}

namespace {

// The steps of BuildCoreFixture, in creation order (which is also the order things wake in).

void AddCamera(World& w, CoreFixture& f) {
  GameObject& cam = w.CreateGameObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(Vec3(0, 10, -10));
  cam.transform().LookAt(Vec3(0, 0, 0));
  f.camera = &cam.AddComponent<Camera>();
}

/// The coin icon with the balance left-aligned beside it and the level at the right, so that
/// neither runs into the other however long the balance grows; and the not-enough message.
void AddTopBar(World& w, CoreFixture& f, Transform& ct) {
  f.coinsText = &MakeText(w, "CoinsText", ct, Vec2(0, 1), Vec2(345, -80));
  RectTransform::Of(f.coinsText->gameObject()).SetSize(Vec2(410, 80));
  f.coinsText->alignment = Text::Alignment::Left;
  f.coinsText->fontSize = 56;
  GameObject& icon = w.CreateGameObject("CoinIcon", &ct);
  Place(icon, Vec2(0, 1), Vec2(80, -80), Vec2(80, 80));
  icon.AddComponent<Image>().sprite = "coin";
  f.coinIcon = &icon;
  f.levelText = &MakeText(w, "LevelText", ct, Vec2(1, 1), Vec2(-200, -80));
  RectTransform::Of(f.levelText->gameObject()).SetSize(Vec2(340, 80));
  f.levelText->alignment = Text::Alignment::Right;
  f.levelText->fontSize = 48;
  Text& notEnough = MakeText(w, "NotEnoughCash", ct, Vec2(0.5f, 0.5f), Vec2(0, 0));
  notEnough.text = "Not enough coins!";
  notEnough.SetColor(Color{1, 0.2f, 0.2f, 1});
  // In a window it sits over the panels beside a refused button: presses pass through it.
  if (w.shownInWindow()) notEnough.raycastTarget = false;
  notEnough.gameObject().SetActive(false);
  f.notEnoughCashTxt = &notEnough;
}

/// The five panels, and UIRefs listing them in its own order.
void AddPanels(World& w, const CoreFixtureOptions& options, CoreFixture& f, GameObject& canvas) {
  Transform& ct = canvas.transform();
  const char* panelNames[] = {"CrusherPanel", "FactoryPanel", "PowerHousePanel", "ShipPanel", "PlanePanel"};
  const char* taskNames[] = {"CrusherUI", "FactoryUI", "PowerHouseUI", "ShipUI", "PlaneUI"};
  static_assert(std::size(kPanelBuildOrder) == size_t{UIRefs::kPanelCount} &&
                    std::size(kPanelLooks) == size_t{UIRefs::kPanelCount},
                "one look and one UIRefs place for every panel");
  for (size_t k = 0; k < std::size(kPanelBuildOrder); ++k)
    f.panels.push_back(MakePanel(w, panelNames[k], taskNames[k], kPanelLooks[k], ct, options.panelsShown));

  UIRefs& refs = canvas.AddComponent<UIRefs>();
  refs.coinsText = f.coinsText;
  refs.levelText = f.levelText;
  refs.taskSpecificUIs.resize(size_t{UIRefs::kPanelCount});
  for (size_t k = 0; k < std::size(kPanelBuildOrder); ++k)
    refs.taskSpecificUIs[static_cast<size_t>(kPanelBuildOrder[k])] = f.panels[k].ui;
  f.uiRefs = &refs;
}

/// The flying coins, the world coin pools and the bank they fly to; the effects.
void AddPoolsAndEffects(World& w, const CoreFixtureOptions& options, CoreFixture& f, Transform& ct) {
  for (int k = 0; k < options.coinImagePool; ++k) {
    GameObject& coin = w.CreateGameObject("FlyingCoin" + std::to_string(k), &ct);
    Place(coin, Vec2(0, 1), Vec2(0, 0), Vec2(60, 60));
    coin.AddComponent<Image>().sprite = "coin";
    coin.SetActive(false);
    f.coinImages.emplace_back(&coin);
  }
  f.worldCoins = MakeWorldPool(w, "WorldCoin", options.worldCoinPool, Vec3(0, 0, 0));
  f.worldCurrency = MakeWorldPool(w, "CurrencyCoin", options.worldCurrencyPool, Vec3(0, 6, -6));

  GameObject& bank = w.CreateGameObject("Bank");
  bank.transform().SetPosition(Vec3(4, 0, 2));
  bank.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
  f.bank = &bank.transform();

  f.confetti = &MakeEffect(w, "Confetti", Vec3(0, 0, 0));
  f.confettiOnLevelEnd = &MakeEffect(w, "LevelEndConfetti", Vec3(0, 2, 0));
  f.upgradeParticles = &MakeEffect(w, "UpgradeParticles", Vec3(0, 0, 0));
  f.shipUnlockPart = &MakeEffect(w, "ShipUnlockParticles", Vec3(-6, 0, 6));
  f.powerhouseUnlockPart = &MakeEffect(w, "PowerhouseUnlockParticles", Vec3(6, 0, 6));
  f.planeUnlockPart = &MakeEffect(w, "PlaneUnlockParticles", Vec3(0, 0, 12));
  for (int k = 0; k < options.crusherCount; ++k)
    f.crusherParticles.emplace_back(
        &MakeEffect(w, "CrusherParticles" + std::to_string(k), Vec3(-10.0f + 4.0f * static_cast<float>(k), 0, -4)));
}

void AddFXManager(World& w, const CoreFixtureOptions& options, CoreFixture& f) {
  FXManager& fx = w.CreateGameObject("FXManager").AddComponent<FXManager>();
  fx.numberOfCoins = options.numberOfCoins;
  fx.coinsTarget = f.coinIcon;
  fx.uicoin = f.coinIcon;
  fx.coinImages = f.coinImages;
  fx.worldCoins = f.worldCoins;
  fx.worldCurrency = f.worldCurrency;
  fx.confetti = f.confetti;
  fx.confettiOnLevelEnd = f.confettiOnLevelEnd;
  fx.upgradeParticles = f.upgradeParticles;
  fx.bank = f.bank;
  fx.shipUnlockPart = f.shipUnlockPart;
  fx.powerhouseUnlockPart = f.powerhouseUnlockPart;
  fx.planeUnlockPart = f.planeUnlockPart;
  fx.crusherParticles = f.crusherParticles;
  f.fxManager = &fx;
}

/// The managers the options ask for, wired to the widgets above.
void AddManagers(World& w, const CoreFixtureOptions& options, CoreFixture& f) {
  if (options.withGameManager) {
    GameManager& gm = w.CreateGameObject("GameManager").AddComponent<GameManager>();
    gm.disabledUicolor = options.disabledUicolor;
    f.gameManager = &gm;
  }
  if (options.withMoneyManager) f.moneyManager = &w.CreateGameObject("MoneyManager").AddComponent<MoneyManager>();
  if (options.withCoinsManager) {
    CoinsManager& coins = w.CreateGameObject("CoinsManager").AddComponent<CoinsManager>();
    coins.coins = options.startingCoins;
    coins.coinsRequired = options.coinsRequired;
    for (const CoreFixturePanel& p : f.panels) {
      if (Button* b = p.ui.ButtonAt(UIRefs::TaskSpecificUI::kCoinButton))
        b->onClick.AddListener(coins, &CoinsManager::BuyBonus);
    }
    f.coinsManager = &coins;
  }
  if (options.withInGameUIManager) {
    InGameUIManager& ui = w.CreateGameObject("InGameUIManager").AddComponent<InGameUIManager>();
    for (const CoreFixturePanel& p : f.panels) ui.upgradePanels.push_back(p.root);
    ui.notEnoughCashTxt = f.notEnoughCashTxt;
    f.inGameUIManager = &ui;
  }
  if (options.withFXManager) AddFXManager(w, options, f);
}

}  // namespace

CoreFixture BuildCoreFixture(World& world, const CoreFixtureOptions& options) {
  CoreFixture f;
  world.Build([&](World& w) {
    AddCamera(w, f);
    GameObject& canvas = w.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    f.canvas = &canvas;
    AddTopBar(w, f, canvas.transform());
    AddPanels(w, options, f, canvas);
    AddPoolsAndEffects(w, options, f, canvas.transform());
    AddManagers(w, options, f);
    if (w.shownInWindow()) {
      // Floating numbers and coin bursts on a canvas of their own, over every panel and hint.
      GameObject& juice = w.CreateGameObject("CoinFloaters");
      juice.AddComponent<Canvas>().sortingOrder = 5;
      juice.AddComponent<CoinFloaters>().counter = f.coinsText;
    }
  });
  return f;
}

}  // namespace fy
