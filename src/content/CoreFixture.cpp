#include "content/CoreFixture.h"

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/InGameUIManager.h"
#include "core/MoneyManager.h"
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

/// A button captioned `caption`, with its own background image and two child images (icon, badge) that take the
/// enabled/disabled tint, a label, and an attention pulse.
Button& MakeButton(World& w, const std::string& name, const std::string& caption, Transform& parent, Vec2 position) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  Place(obj, Vec2(0.5f, 0.5f), position, Vec2(300, 120));
  obj.AddComponent<Image>().sprite = "button_bg";
  Button& button = obj.AddComponent<Button>();
  obj.AddComponent<AttentionPulse>();
  GameObject& icon = w.CreateGameObject(name + "Icon", &obj.transform());
  Place(icon, Vec2(0, 0.5f), Vec2(40, 0), Vec2(60, 60));
  icon.AddComponent<Image>().sprite = "upgrade_icon";
  GameObject& badge = w.CreateGameObject(name + "Badge", &obj.transform());
  Place(badge, Vec2(1, 0.5f), Vec2(-40, 0), Vec2(60, 60));
  badge.AddComponent<Image>().sprite = "coin";
  Text& label = w.CreateGameObject(name + "Label", &obj.transform()).AddComponent<Text>();
  label.text = caption;
  label.fontSize = 32;
  label.SetColor(kButtonLabelColor);
  return button;
}

/// An upgrade panel: background, buttons [0..2] in a row, level texts [0..2] above them
/// and price texts [3..5] below those.
CoreFixturePanel MakePanel(World& w, const std::string& name, const std::string& taskName, Transform& canvas,
                           bool shown) {
  CoreFixturePanel panel;
  GameObject& root = w.CreateGameObject(name, &canvas);
  Place(root, Vec2(0.5f, 0), Vec2(0, 400), Vec2(1000, 700));
  root.AddComponent<Image>().SetColor(Color{0.1f, 0.1f, 0.1f, 0.8f});
  panel.root = &root;
  panel.ui.taskName = taskName;
  const char* buttons[] = {"LevelButton", "SpeedButton", "CoinButton"};
  const char* captions[] = {"Level", "Speed", "Income"};
  for (int k = 0; k < 3; ++k) {
    const float x = -330.0f + 330.0f * static_cast<float>(k);
    panel.ui.allButtons.emplace_back(&MakeButton(w, buttons[k], captions[k], root.transform(), Vec2(x, -100)));
  }
  for (int k = 0; k < 3; ++k) {
    const float x = -330.0f + 330.0f * static_cast<float>(k);
    panel.ui.normalTexts.emplace_back(
        &MakeText(w, "LevelText" + std::to_string(k), root.transform(), Vec2(0.5f, 0.5f), Vec2(x, 150)));
  }
  for (int k = 0; k < 3; ++k) {
    const float x = -330.0f + 330.0f * static_cast<float>(k);
    panel.ui.normalTexts.emplace_back(
        &MakeText(w, "PriceText" + std::to_string(k), root.transform(), Vec2(0.5f, 0.5f), Vec2(x, 50)));
  }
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

CoreFixture BuildCoreFixture(World& world, const CoreFixtureOptions& options) {
  CoreFixture f;
  world.Build([&](World& w) {
    GameObject& cam = w.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3(0, 10, -10));
    cam.transform().LookAt(Vec3(0, 0, 0));
    f.camera = &cam.AddComponent<Camera>();

    GameObject& canvas = w.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    f.canvas = &canvas;
    Transform& ct = canvas.transform();

    // Top bar: the coin icon with the balance left-aligned beside it, the level at the
    // right, so that neither runs into the other however long the balance grows.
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
    notEnough.gameObject().SetActive(false);
    f.notEnoughCashTxt = &notEnough;

    const char* panelNames[] = {"CrusherPanel", "FactoryPanel", "PowerHousePanel", "ShipPanel", "PlanePanel"};
    const char* taskNames[] = {"CrusherUI", "FactoryUI", "PowerHouseUI", "ShipUI", "PlaneUI"};
    for (int k = 0; k < 5; ++k) f.panels.push_back(MakePanel(w, panelNames[k], taskNames[k], ct, options.panelsShown));

    UIRefs& refs = canvas.AddComponent<UIRefs>();
    refs.coinsText = f.coinsText;
    refs.levelText = f.levelText;
    // UIRefs order: car factory, ship, crusher, power house, plane.
    refs.taskSpecificUIs = {f.panels[1].ui, f.panels[3].ui, f.panels[0].ui, f.panels[2].ui, f.panels[4].ui};
    f.uiRefs = &refs;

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
    if (options.withFXManager) {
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
  });
  return f;
}

}  // namespace fy
