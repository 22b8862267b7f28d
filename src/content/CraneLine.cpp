#include "content/CraneLine.h"

#include <algorithm>
#include <utility>

#include "content/BuilderKit.h"
#include "content/SideSceneKit.h"
#include "core/LockedLot.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/DevelopmentLine.h"
#include "shipyard/SpeedUpgradeManager.h"

namespace fy::productionkit {

namespace {

using ShipDevelopment::References;

// Item positions in the items parent: where an item appears, where it is built, where it leaves to.
const Vec3 kBerth{0, 0, 0};

/// One part slot of an item model: where along the item (fraction of its length), across
/// it and how high, its shape and size.
struct Slot {
  const char* name;
  const char* model;
  // Measured from the item's centre, positive towards its front (+z). On a ship of length 10, 0.3
  // puts the bridge at z = 3.
  float along;
  float across;
  float height;
  PrimitiveShape shape;
  Vec3 size;
};

// Item reads this table with a fixed count of six, so adding or removing a row means changing
// kSlots there and keeping kPlaneSlots the same length. With partsPerItem below six, the last rows
// are left out.
const Slot kShipSlots[] = {
    {"BackFunnel", "funnel", -0.35f, 0, 3.2f, PrimitiveShape::Cylinder, {0.8f, 1.2f, 0.8f}},
    {"FrontBridge", "ship_bridge", 0.3f, 0, 2.6f, PrimitiveShape::Cube, {2.4f, 1.8f, 1.6f}},
    {"BackContainer", "container", -0.15f, 0, 2.0f, PrimitiveShape::Cube, {2.2f, 1.0f, 1.6f}},
    {"FrontContainer", "container", 0.1f, 0, 2.0f, PrimitiveShape::Cube, {2.2f, 1.0f, 1.6f}},
    {"MiddleLeftContainer", "container", -0.02f, -0.8f, 2.0f, PrimitiveShape::Cube, {0.9f, 1.0f, 1.4f}},
    {"MiddleRightContainer", "container", -0.02f, 0.8f, 2.0f, PrimitiveShape::Cube, {0.9f, 1.0f, 1.4f}},
};

const Slot kPlaneSlots[] = {
    {"Cockpit", "cockpit", 0.4f, 0, 1.6f, PrimitiveShape::Sphere, {1.2f, 1.0f, 1.6f}},
    {"LeftWing", "wing", 0, -3, 1.0f, PrimitiveShape::Cube, {4.0f, 0.2f, 1.5f}},
    {"RightWing", "wing", 0, 3, 1.0f, PrimitiveShape::Cube, {4.0f, 0.2f, 1.5f}},
    {"Tail", "tail_fin", -0.45f, 0, 2.0f, PrimitiveShape::Cube, {0.2f, 1.8f, 1.2f}},
    {"LeftEngine", "jet_engine", 0.05f, -2, 0.6f, PrimitiveShape::Cylinder, {0.6f, 0.6f, 0.6f}},
    {"RightEngine", "jet_engine", 0.05f, 2, 0.6f, PrimitiveShape::Cylinder, {0.6f, 0.6f, 0.6f}},
};

const Color kHullColours[] = {{0.15f, 0.3f, 0.55f, 1}, {0.55f, 0.15f, 0.15f, 1}, {0.2f, 0.45f, 0.25f, 1}};
const Color kPartColours[] = {{0.9f, 0.9f, 0.85f, 1}, {0.95f, 0.6f, 0.15f, 1}, {0.3f, 0.7f, 0.9f, 1}};

/// One waiting item (or template) of model `model`: its body, its parts (inactive), its
/// exit effects, its animator and its References. Starts inactive.
Transform& Item(World& w, const CraneLineBalance& balance, const CraneLineLook& look, int model, std::string name,
                Transform* parent, Vec3 position) {
  const bool plane = look.itemType == References::ItemType::plane;
  const float length = plane ? 8.0f + 1.5f * static_cast<float>(model) : 10.0f + 2.0f * static_cast<float>(model);
  const Color hull = kHullColours[model % 3];
  const Color parts = kPartColours[model % 3];

  GameObject& item = Node(w, std::move(name), parent, position);
  Transform& it = item.transform();
  if (plane) {
    // A round body 1.5 across with the wing roots out to 1.05 either side, so the wings
    // (their inner ends 1 off the axis) join it from the first stage.
    GameObject& body =
        Shape(w, "Fuselage", &it, PrimitiveShape::Cylinder, Vec3(0, 1, 0), Vec3(2.1f, length / 2, 1.5f), hull);
    body.transform().SetLocalEulerAngles(Vec3(90, 0, 0));
    kit::WithModel(body, "fuselage");
  } else {
    kit::WithModel(Shape(w, "Hull", &it, PrimitiveShape::Cube, Vec3(0, 0.75f, 0), Vec3(3, 1.5f, length), hull),
                   "ship_hull");
  }

  References& refs = item.AddComponent<References>();
  refs.itemType = look.itemType;
  const Slot* slots = plane ? kPlaneSlots : kShipSlots;
  constexpr int kSlots = 6;
  for (int k = 0; k < balance.partsPerItem; ++k) {
    const Slot& s = slots[k % kSlots];
    // Past the six named slots, further parts line up along the deck.
    const float along = k < kSlots ? s.along
                                   : -0.4f + 0.8f * static_cast<float>(k - kSlots + 1) /
                                                 static_cast<float>(balance.partsPerItem - kSlots + 1);
    const std::string partName = k < kSlots ? std::string(s.name) : "Part" + std::to_string(k);
    GameObject& part = Shape(w, partName, &it, s.shape, Vec3(s.across, s.height, along * length), s.size, parts);
    kit::WithModel(part, k < kSlots ? s.model : "container");
    part.SetActive(false);
    refs.parts.emplace_back(&part);
  }
  for (int k = 0; k < look.splashEffects; ++k) {
    const float side = k % 2 == 0 ? 1.6f : -1.6f;
    const float along =
        -0.4f + 0.8f * static_cast<float>(k / 2) / std::max(1.0f, static_cast<float>((look.splashEffects - 1) / 2));
    refs.splashParticles.emplace_back(&Effect(w, "Splash" + std::to_string(k), &it, Vec3(side, 0.2f, along * length),
                                              false, 1, Color{0.8f, 0.9f, 1, 1}));
  }
  for (int k = 0; k < look.followEffects; ++k) {
    const float side = look.followEffects == 1 ? 0.0f : (k % 2 == 0 ? 0.8f : -0.8f);
    refs.followParticles.emplace_back(&Effect(w, "Wake" + std::to_string(k), &it, Vec3(side, 0.1f, -length / 2 - 0.5f),
                                              true, 2, Color{0.9f, 0.95f, 1, 1}));
  }

  Animator& anim = item.AddComponent<Animator>();
  anim.AddState("Waiting", HoldClip("Waiting"));
  anim.AddState(look.inState, MoveClip(look.inState, look.entry, kBerth, look.inSeconds));
  anim.AddState(look.outState, MoveClip(look.outState, kBerth, look.exit, look.outSeconds));
  anim.defaultState = "Waiting";

  item.SetActive(false);
  return it;
}

}  // namespace

CraneLine BuildCraneLine(World& w, const CraneLineBalance& balance, const ProductionAreaWiring& wiring,
                         const CraneLineLook& look) {
  CraneLine out;
  const std::string& p = look.prefix;
  GameObject& root = Node(w, p + "Line", nullptr, wiring.position, Vec3(0, look.rootYaw, 0));
  out.root = &root;
  Transform& rt = root.transform();

  const Color concrete{0.55f, 0.55f, 0.52f, 1};
  for (const auto& [side, x] : {std::pair{"PierLeft", -6.0f}, std::pair{"PierRight", 6.0f}})
    kit::WithModel(Shape(w, p + side, &rt, PrimitiveShape::Cube, Vec3(x, -0.25f, 0), Vec3(4, 0.5f, 30), concrete),
                   "pier");

  // The working content of a bought area: buildings and lights.
  GameObject& gamePlay = Node(w, p + "GamePlay", &rt, Vec3(0));
  kit::WithModel(Shape(w, p + "Warehouse", &gamePlay.transform(), PrimitiveShape::Cube, look.warehouse, Vec3(5, 5, 7),
                       Color{0.7f, 0.65f, 0.5f, 1}),
                 look.itemType == References::ItemType::plane ? "hangar" : "warehouse");
  for (int k = 0; k < 2; ++k)
    kit::WithModel(Shape(w, p + "Light" + std::to_string(k), &gamePlay.transform(), PrimitiveShape::Cylinder,
                         Vec3(k == 0 ? -8.0f : 8.0f, 3, 9), Vec3(1.2f, 3, 0.5f), Color{1, 1, 0.8f, 1}),
                   "lane_light");
  gamePlay.SetActive(false);
  out.gamePlay = &gamePlay;

  // The lot runs from the delivery side (-x, where the trucks stop) over the berth.
  LockedLotPlace lot;
  lot.center = Vec3(-4, 0, 0);
  lot.size = Vec2(26, 18);
  lot.board = Vec3(-11, 0, -6);
  out.priceText = &LockedLook(w, p + "PriceSign", &rt, lot, wiring.tapLayer);
  out.sign = &out.priceText->transform().parent()->gameObject();
  // A coin swings over the board, beside its padlock: the price is in coins.
  if (w.shownInWindow()) kit::SwayingCoin(w, &out.priceText->transform(), Vec3(-1.1f, 1.3f, 0), 1.0f);
  const bool plane = look.itemType == References::ItemType::plane;
  out.stockText =
      StockLabel(w, p + "Stock", wiring.uiParent, plane ? 380.0f : 310.0f, plane ? "Hangar blocks" : "Dock blocks");
  out.loadingPosition = &Node(w, p + "ScrapDrop", &rt, Vec3(-11, 0.5f, 4)).transform();
  // At work only once bought: the furnace glows while a resource is in hand, and the line
  // holds its first resource from the start.
  out.furnace = &Furnace(w, p + "Furnace", &gamePlay.transform(), look.furnace);
  out.sparks =
      &Effect(w, p + "Sparks", &gamePlay.transform(), Vec3(0), false, 0.6f, Color{1, 0.85f, 0.3f, 1}).gameObject();

  // The cranes rest either side of the berth, off the cargo trucks' road through it.
  GameObject& cranes = Node(w, p + "Cranes", &rt, Vec3(0));
  out.cranesGroup = &cranes;
  out.cranes.emplace_back(
      &Crane(w, p + "FrontCrane", &cranes.transform(), Vec3(6, 0, 4), true, balance.developmentGap));
  out.cranes.emplace_back(
      &Crane(w, p + "BackCrane", &cranes.transform(), Vec3(-6, 0, -4), false, balance.developmentGap));

  GameObject& templates = Node(w, p + "Templates", &rt, Vec3(0, 0, -80));
  static const char* const kModelNames[] = {"A", "B", "C", "D", "E", "F"};
  for (int m = 0; m < balance.modelCount; ++m)
    out.templates.emplace_back(&Item(w, balance, look, m, p + "Model" + kModelNames[m % 6], &templates.transform(),
                                     Vec3(20.0f * static_cast<float>(m), 0, 0)));

  GameObject& items = Node(w, p + "sParent", &rt, Vec3(0));
  out.itemsParent = &items.transform();
  for (int k = 0; k < balance.queueLength; ++k)
    out.queue.emplace_back(&Item(w, balance, look, k % balance.modelCount, p + "Waiting" + std::to_string(k),
                                 &items.transform(), look.entry - Vec3(0, 0, look.queueGap * static_cast<float>(k))));

  BoxCollider& trigger = root.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  trigger.center = Vec3(-14, 3, 0);
  trigger.size = Vec3(8, 6, 14);
  out.trigger = &trigger;

  GameObject& upgrades = Node(w, p + "Upgrades", &rt, Vec3(0));
  auto& crane = upgrades.AddComponent<ShipDevelopment::CraneUpgradeManager>();
  crane.coinsRequired = balance.craneLevelPrices;
  crane.craneLevelId = look.craneLevelKey;
  crane.allMaterials = CraneMaterials(p + "CraneLevel", static_cast<int>(balance.craneLevelPrices.size()));
  crane.crane = &cranes;
  auto& speed = upgrades.AddComponent<ShipDevelopment::SpeedUpgradeManager>();
  speed.coinsRequired = balance.speedLevelPrices;
  speed.speedLevelId = look.speedLevelKey;
  // As many levels as prices, not the component's default 100: each level takes
  // incrementFactor off every crane step, and past developmentGap / incrementFactor - 1
  // levels (5 with 3 s and 0.5 s) a step would last nothing or less.
  speed.maxLevel = static_cast<int>(balance.speedLevelPrices.size());
  speed.incrementFactor = balance.incrementFactor;
  speed.crane = &cranes;
  if (look.ownPanel) {
    crane.taskSpecificUI = wiring.panel;
    speed.taskSpecificUI = wiring.panel;
  }
  if (Button* b = wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton))
    b->onClick.AddListener(crane, &ShipDevelopment::CraneUpgradeManager::BuyLevel);
  if (Button* b = wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kSpeedButton))
    b->onClick.AddListener(speed, &ShipDevelopment::SpeedUpgradeManager::BuyLevel);
  out.craneUpgrade = &crane;
  out.speedUpgrade = &speed;
  return out;
}

void WireDevelopmentLine(ShipDevelopment::DevelopmentLine& line, const CraneLine& parts,
                         const CraneLineBalance& balance) {
  for (const auto& c : parts.cranes) line.allCranes.emplace_back(&c->transform());
  line.attachmentParticles = parts.sparks;
  line.minScrapToCount = balance.minScrapToCount;
  line.loadingPosition = parts.loadingPosition;
  line.remainingResourcesText = parts.stockText;
  line.coinsToUnlock = balance.coinsToUnlock;
  line.coinsToUnlockText = parts.priceText;
  line.meltingMetal = parts.furnace;
  if (parts.sign)
    if (LockedLot* lot = parts.sign->GetComponent<LockedLot>()) lot->purchase = &line;
}

}  // namespace fy::productionkit
