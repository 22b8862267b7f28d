#include "content/UpgradeEffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "core/UpgradeDescription.h"
#include "factory/MergeOffer.h"
#include "logistics/CrusherSceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

using Effect = std::function<std::string(int level, int top)>;

/// The robot's fixed waits per part (pick, take) and one spark round: they never shrink.
constexpr float kPickAndTake = 2, kSparkRound = 1.5f;
/// The merge offer's label over the merge button: UI pixels above its top edge, size, font.
constexpr float kOfferAbove = 48;
constexpr Vec2 kOfferSize{300, 76};
constexpr int kOfferFontSize = 28;
/// Painting: the spray's waits, of which two shrink with the line speed.
constexpr float kSprayShrinking = 2, kSprayFixed = 0.6f;

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string TwoDecimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

/// "<what> <before> -> <after><unit>", or "<what> <now><unit> (max)" at the top.
std::string Line(const std::string& what, int level, int top, const std::function<std::string(int)>& value,
                 const std::string& unit = "") {
  if (level >= top) return what + " " + value(level) + unit + " (max)";
  return what + " " + value(level) + " -> " + value(level + 1) + unit;
}

/// Entry `i` of `list`, or its last entry past the end (0 when empty).
int At(const std::vector<int>& list, int i) {
  if (list.empty()) return 0;
  return list[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(list.size()) - 1))];
}

float Shrunk(float base, float speedFactor) { return std::max(0.0f, base - speedFactor); }

/// Seconds a robot of `kind` spends on one part at speed factor `sf`.
float PartSeconds(const FactoryBalance& b, int kind, float sf) {
  const size_t k = static_cast<size_t>(kind);
  const float arm = b.armsRotationWaitByKind[k];
  const float rounds = std::max(1.0f, std::ceil(b.weldTimeByKind[k] / kSparkRound - 1e-4f));
  return kPickAndTake + rounds * kSparkRound + 2.0f * static_cast<float>(b.armJoints) * Shrunk(arm, sf) +
         Shrunk(arm + 0.5f, sf);
}

Effect Crusher(int button) {
  if (button == 0)
    return [](int level, int top) {
      return Line("Model only: look", level, top, [](int l) { return std::to_string(l); });
    };
  // Shown level L is speed level L - 1; each level speeds the belts and the scrap machine by 1/30.
  return [](int level, int top) {
    return Line("Scrap flow", level, top, [](int l) {
      return "x" + TwoDecimals(1.0 + static_cast<double>(l - 1) / CrusherSceneManager::kSpeedLevelsPerStep);
    });
  };
}

Effect Factory(const GameBalance& g, int button) {
  const FactoryBalance& f = g.factory;
  if (button == 0) {
    // Shown level L is add-robot level L - 1, whose car pays vehicleWeldBonus[L - 1].
    return [bonus = f.vehicleWeldBonus](int level, int top) {
      if (level >= top) return "A car pays " + std::to_string(At(bonus, level - 1)) + " (max)";
      return "+1 robot, a car pays " + std::to_string(At(bonus, level - 1)) + " -> " + std::to_string(At(bonus, level));
    };
  }
  return [inc = f.robotSpeedIncrement, top = f.robotSpeedMaxLevel, cap = f.maxSpeed](int level, int shownTop) {
    const auto base = [&](int l) {
      return OneDecimal(std::clamp(inc * static_cast<float>(l), 1.0f, std::max(1.0f, inc * static_cast<float>(top))));
    };
    return Line("Line speed", level, shownTop, base) + " (cap " + OneDecimal(cap) + ")";
  };
}

Effect PowerHouse(const GameBalance& g, int button) {
  const PowerHouseBalance& p = g.production.powerHouse;
  if (button == 0) {
    // Shown level L is chimney level L - 1.
    return [bonus = g.production.powerHouse.powerGenerationBonus](int level, int top) {
      return Line(
          "Power pays", level, top, [&](int l) { return std::to_string(At(bonus, l - 1)); }, " a unit");
    };
  }
  return [t = p.consumptionTime](int level, int top) {
    return Line(
        "Fuel burns", level, top, [&](int l) { return OneDecimal(t + static_cast<float>(l)) + " s"; }, " a unit");
  };
}

Effect CraneLine(const CraneLineBalance& c, const std::string& item, int button) {
  if (button == 0) {
    // Shown level L is crane level L - 1, whose item pays developmentBonus[L - 1].
    return [bonus = c.developmentBonus, item](int level, int top) {
      return Line("A " + item + " pays", level, top, [&](int l) { return std::to_string(At(bonus, l - 1)); });
    };
  }
  return [gap = c.developmentGap, inc = c.incrementFactor](int level, int top) {
    return Line("Crane step", level, top,
                [&](int l) { return OneDecimal(std::max(0.0f, gap - inc * static_cast<float>(l))) + " s"; });
  };
}

Effect Multiplier() {
  return
      [](int level, int top) { return Line("All income", level, top, [](int l) { return "x" + std::to_string(l); }); };
}

Effect EffectOf(const GameBalance& g, size_t panel, int button) {
  if (button == 2) return Multiplier();
  switch (panel) {
    case 0: return Crusher(button);
    case 1: return Factory(g, button);
    case 2: return PowerHouse(g, button);
    case 3: return CraneLine(g.production.shipDock, "ship", button);
    case 4: return CraneLine(g.production.planeHangar, "plane", button);
    default: return {};
  }
}

}  // namespace

int MergeGainPercent(const FactoryBalance& b, int kind, float baseSpeed) {
  const int kinds = static_cast<int>(std::min(b.armsRotationWaitByKind.size(), b.weldTimeByKind.size()));
  if (kind < 0 || kind + 1 >= kinds || b.vehicleModels.empty()) return 0;
  const float sf = std::max(0.0f, baseSpeed - 1);
  // A pair works both sides at once and is done with the longer side; the merged robot
  // welds one side after the other, with a start wait before each.
  float longer = 0, both = 0;
  for (const FactoryVehicleModel& m : b.vehicleModels) {
    longer += static_cast<float>(std::max(m.leftParts, m.rightParts));
    both += static_cast<float>(m.leftParts + m.rightParts);
  }
  const float models = static_cast<float>(b.vehicleModels.size());
  const float start = Shrunk(b.weldStartWait, sf);
  const float spray = kSprayShrinking * Shrunk(1, sf) + kSprayFixed;
  const float pair = start + longer / models * PartSeconds(b, kind, sf) + spray;
  const float merged = 2 * start + both / models * PartSeconds(b, kind + 1, sf) + spray;
  if (merged <= 0) return 0;
  return static_cast<int>(std::lround((pair / merged - 1) * 100));
}

void AddUpgradeEffects(const MainScene& scene, const GameBalance& balance) {
  const std::vector<CoreFixturePanel>& panels = scene.core.panels;
  for (size_t p = 0; p < panels.size(); ++p) {
    const std::vector<Ref<UpgradeDescription>>& lines = panels[p].descriptions;
    for (size_t b = 0; b < lines.size(); ++b)
      if (UpgradeDescription* d = lines[b].get()) d->effect = EffectOf(balance, p, static_cast<int>(b));
  }
  Button* button = scene.factory.mergeButton.get();
  if (!button) return;
  GameObject& obj = button->gameObject();
  MergeOffer& offer = obj.AddComponent<MergeOffer>();
  offer.merge = scene.factory.merge;
  offer.line = scene.factory.line;
  // Its own two lines just above the button, which keeps its one word.
  GameObject& labelObj = obj.world().CreateGameObject(obj.name + "Offer", &obj.transform());
  RectTransform& rt = RectTransform::Of(labelObj);
  rt.SetAnchor(Vec2(0.5f, 1));
  rt.SetAnchoredPosition(Vec2(0, kOfferAbove));
  rt.SetSize(kOfferSize);
  Text& label = labelObj.AddComponent<Text>();
  label.fontSize = kOfferFontSize;
  label.raycastTarget = false;
  offer.label = &label;
  offer.gainPercent = [factory = balance.factory](int kind, float speed) {
    return MergeGainPercent(factory, kind, speed);
  };
}

}  // namespace fy
