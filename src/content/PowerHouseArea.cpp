#include "content/PowerHouseArea.h"

#include <cmath>
#include <string>

#include "content/BuilderKit.h"
#include "content/SideSceneKit.h"
#include "core/LockedLot.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "powerhouse/ElectricityFlow.h"
#include "powerhouse/PHManager.h"

namespace fy {

namespace pk = productionkit;

namespace {

// Slow, long-lived puffs that drift up and thin out: smoke, not sparks.
void SmokeLook(ParticleEffect& smoke) {
  // At 1.4 units per second for 3 seconds a puff climbs about 4 units, and 6 puffs per second keep
  // roughly 18 in the air at once.
  smoke.startSpeed = 1.4f;
  smoke.startLifetime = 3.0f;
  smoke.startSize = 1.6f;
  smoke.emissionRate = 6;
  smoke.startColor = Color{0.55f, 0.55f, 0.57f, 0.6f};
}

// Where a power line's poles carry the top wire, on which its pulses of power run.
constexpr float kWireHeight = 8;
constexpr float kLineZ = 6;

// A wooden pole with its cross arm across the line (along z). A pole has no collider: its
// box is only what it draws.
void Pole(World& w, const char* name, Transform& line, float x) {
  kit::WithModel(pk::Shape(w, name, &line, PrimitiveShape::Cylinder, Vec3(x, kWireHeight * 0.5f, kLineZ),
                           Vec3(0.6f, kWireHeight * 0.5f, 2.4f), Color{0.55f, 0.38f, 0.22f, 1}),
                 "power_pole");
}

// Power line `k`, out to one side of the house and hidden until a cycle runs: a pole near the
// house and one far out, the cables slung between their insulators, and the pulses the
// line's flow sends along the top wire from the near pole to the far one.
GameObject& PowerLine(World& w, const PowerHouseBalance& balance, int k, Transform& parent) {
  const float side = k % 2 == 0 ? 1.0f : -1.0f;
  const float near = side * 6, far = side * (20.0f + 6.0f * static_cast<float>(k / 2));
  GameObject& line = pk::Node(w, "PowerLine" + std::to_string(k), &parent, Vec3(0));
  Transform& lt = line.transform();
  Pole(w, "PylonNear", lt, near);
  Pole(w, "PylonFar", lt, far);
  // The cables' model hangs its top wire's ends at the top of its box, the side wires' at
  // the cross arm's insulators, 0.45 lower; it is stretched from pole to pole.
  kit::DrawModel(
      line, "power_cable",
      Bounds{Vec3((near + far) * 0.5f, kWireHeight - 0.4f, kLineZ), Vec3(std::abs(far - near) * 0.5f, 0.425f, 1.08f)});
  GameObject& start = pk::Node(w, "LineStart", &lt, Vec3(near, kWireHeight, kLineZ));
  GameObject& end = pk::Node(w, "LineEnd", &lt, Vec3(far, kWireHeight, kLineZ));
  ElectricityFlow& flow = line.AddComponent<ElectricityFlow>();
  flow.startPoint = &start;
  flow.endPoint = &end;
  for (int o = 0; o < balance.orbsPerLine; ++o) {
    GameObject& pulse =
        kit::WithModel(pk::Shape(w, "Orb" + std::to_string(o), &lt, PrimitiveShape::Sphere,
                                 Vec3(near, kWireHeight, kLineZ), Vec3(0.5f), Color{1, 0.92f, 0.55f, 1}),
                       "power_spark");
    pulse.SetActive(false);
    flow.electricityOrbs.emplace_back(&pulse);
  }
  line.SetActive(false);
  return line;
}
}  // namespace

// NOLINTNEXTLINE(readability-function-size): builder's data, one object of the area after another
PowerHouseArea BuildPowerHouseArea(World& world, const PowerHouseBalance& balance, const ProductionAreaWiring& wiring) {
  const std::string problem = balance.Problem();
  FY_ASSERT(problem.empty(), "the power house balance does not fit together; validate it when it is loaded");
  PowerHouseArea out;
  world.Build([&](World& w) {
    const Color brick{0.6f, 0.3f, 0.25f, 1};
    GameObject& root = pk::Node(w, "PowerHouse", nullptr, wiring.position);
    out.root = &root;
    Transform& rt = root.transform();

    // The bought look, hidden until the purchase.
    GameObject& area = pk::Node(w, "PowerHouseArea", &rt, Vec3(0));
    out.area = &area;
    Transform& at = area.transform();
    kit::WithModel(
        pk::Shape(w, "PowerHouseBuilding", &at, PrimitiveShape::Cube, Vec3(0, 3, -0.5f), Vec3(10, 6, 6), brick),
        "powerhouse");
    for (int k = 0; k < balance.maxChimneyLevel; ++k) {
      const float x = -3.75f + 2.5f * static_cast<float>(k);
      GameObject& chimney = pk::Shape(w, "Chimney" + std::to_string(k), &at, PrimitiveShape::Cylinder, Vec3(x, 8, 0),
                                      Vec3(1, 2, 1), Color{0.45f, 0.2f, 0.18f, 1});
      kit::WithModel(chimney, "chimney");
      chimney.SetActive(false);
      out.chimneys.emplace_back(&chimney);
      // Under its chimney: a chimney not yet bought shows no smoke.
      ParticleEffect& smoke = pk::Effect(w, "Smoke" + std::to_string(k), &chimney.transform(), Vec3(0, 1.2f, 0), true,
                                         3, Color{0.5f, 0.5f, 0.5f, 0.8f});
      SmokeLook(smoke);
      out.smoke.emplace_back(&smoke.gameObject());
    }
    for (int k = 0; k < balance.powerLineCount; ++k) {
      GameObject& line = PowerLine(w, balance, k, at);
      out.powerLines.emplace_back(&line);
      out.flows.emplace_back(line.GetComponent<ElectricityFlow>());
    }
    for (int k = 0; k < balance.angrySignCount; ++k) {
      const float x = -3.0f + 3.0f * static_cast<float>(k);
      GameObject& angry = pk::Node(w, "AngrySign" + std::to_string(k), &at, Vec3(x, 7.5f, 0.5f));
      kit::WithModel(pk::Shape(w, "AngryFace", &angry.transform(), PrimitiveShape::Sphere, Vec3(0), Vec3(1.2f),
                               Color{1, 0.2f, 0.1f, 1}),
                     "angry_face");
      WorldText& mark = pk::Node(w, "AngryMark", &angry.transform(), Vec3(0, 0, -0.7f)).AddComponent<WorldText>();
      mark.text = "!";
      mark.characterSize = 1.0f;
      out.angrySigns.emplace_back(&angry.transform());
    }
    area.SetActive(false);

    // The locked look: the plot with the delivery road in front of it, the price board by the road.
    LockedLotPlace lot;
    lot.center = Vec3(0, 0, -1);
    lot.size = Vec2(16, 16);
    lot.board = Vec3(-4, 0, -6);
    out.priceText = &pk::LockedLook(w, "PowerHousePriceSign", &rt, lot, wiring.tapLayer);
    out.sign = &out.priceText->transform().parent()->gameObject();
    // A coin swings over the board, beside its padlock: the price is in coins.
    if (w.shownInWindow()) kit::SwayingCoin(w, &out.priceText->transform(), Vec3(-1.1f, 1.3f, 0), 1.0f);

    GameObject& drop = pk::Node(w, "PowerHouseScrapDrop", &rt, Vec3(5, 0.5f, -2));
    out.loadingPosition = &drop.transform();
    out.stockText = pk::StockLabel(w, "PowerHouseStock", wiring.uiParent, 240, "Power blocks");

    BoxCollider& trigger = root.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    // In front of the building: the road runs through it along x, and it holds the sign.
    trigger.center = Vec3(0, 3, -6);
    trigger.size = Vec3(14, 6, 6);
    out.trigger = &trigger;

    PHManager& ph = root.AddComponent<PHManager>();
    ph.areaToUnlock = &area;
    ph.coinsToUnlockText = out.priceText;
    ph.remainingResourcesText = out.stockText;
    ph.coinsToUnlockArea = balance.coinsToUnlockArea;
    ph.coinsToUnlockChimney = balance.coinsToUnlockChimney;
    ph.coinsToUpgradeSpeed = balance.coinsToUpgradeSpeed;
    ph.maxChimneyLevel = balance.maxChimneyLevel;
    ph.maxSpeedLevel = balance.maxSpeedLevel;
    ph.minScrapToCount = balance.minScrapToCount;
    ph.loadingPosition = out.loadingPosition;
    ph.allChimnies = out.chimneys;
    ph.chimneyParticles = out.smoke;
    ph.powerLines = out.powerLines;
    ph.consumptionTime = balance.consumptionTime;
    ph.angrySigns = out.angrySigns;
    // Fuel in hand, as each line holds its first resource: a bought power house runs at
    // once instead of waiting for its truck to come round.
    ph.numberOfResources = balance.startFuel;
    if (LockedLot* tap = out.sign->GetComponent<LockedLot>()) tap->purchase = &ph;
    out.manager = &ph;

    if (Button* b = wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton))
      b->onClick.AddListener(ph, &PHManager::BuyLevel);
    if (Button* b = wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kSpeedButton))
      b->onClick.AddListener(ph, &PHManager::BuySpeedLevel);
  });
  return out;
}

void DressDollarSign(World& world, GameObject& dollar) {
  if (!world.shownInWindow()) return;
  if (auto* sprite = dollar.GetComponent<SpriteRenderer>()) sprite->SetEnabled(false);
  // Every pop-up is a copy of the template, so the model goes with each one. Its face (-z)
  // tips back toward the camera, which looks down on the area from high up.
  kit::WithModel(
      kit::Shape(world, "DollarModel", &dollar.transform(), PrimitiveShape::Cube, Vec3(0), Vec3(1.4f, 1.55f, 0.4f),
                 MakeMaterial("DollarModel", Color{0.98f, 0.76f, 0.16f, 1}), Vec3(40, 0, 0)),
      "dollar_sign");
}

}  // namespace fy
