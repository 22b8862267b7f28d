/*
 * Lays touch control over an already built scene: viewing points for the camera, close buttons on
 * the upgrade panels, the tutorial and the tap volumes on buildings. BuildInteraction sets the
 * order. Ground points come first because the camera rig and the tutorial both take them, and the
 * tutorial's hints are aimed last because they look up the tap volumes and a close button made
 * before. Parts the scene lacks are skipped and the rest is still built.
 */
#include "content/InteractionContent.h"

#include <string>

#include "content/CrusherYard.h"
#include "content/TapTargets.h"
#include "core/InGameUIManager.h"
#include "interaction/ClickDetection.h"
#include "interaction/MainManager.h"
#include "interaction/TutorialManager.h"
#include "logistics/ScrapDetector.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

using Type = ClickDetection::ObjectType;

/// Panel kinds in InGameUIManager order.
constexpr Type kPanelKinds[] = {Type::Crusher, Type::Factory, Type::Powerhouse, Type::ShipBuilder, Type::PlaneBuilder};

// The button comes back without listeners; the caller decides how its panel gets hidden. Anchor
// (1, 1) ties it to a corner of the panel, so the offset of -70 on each axis is measured from
// there.
Button& MakeCloseButton(World& w, GameObject& panel) {
  GameObject& obj = w.CreateGameObject("CloseButton", &panel.transform());
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(Vec2(1, 1));
  rt.SetAnchoredPosition(Vec2(-70, -70));
  rt.SetSize(Vec2(100, 100));
  obj.AddComponent<Image>().sprite = "close";
  w.CreateGameObject("CloseLabel", &obj.transform()).AddComponent<Text>().text = "X";
  return obj.AddComponent<Button>();
}

// The centre goes through the object's whole transform before y is dropped, so a turned building
// moves its ground point too. For an unrotated, unscaled root at (10, 2, 0), the local centre (0,
// 0, 6) gives (10, 0, 6).
Vec3 GroundOf(const GameObject* obj, Vec3 localCenter = Vec3(0, 0, 0)) {
  if (!obj) return Vec3(0, 0, 0);
  const Vec3 p = obj->transform().TransformPoint(localCenter);
  return Vec3(p.x, 0, p.z);
}

Vec3 GroundOf(const TapArea& area) { return GroundOf(area.object, area.center); }

// What each tutorial step asks the player to touch: the first crusher, its panel's level
// button and close button, nothing while the truck drives, the car factory, nothing at the end.
void PointTutorialHints(const InteractionContent& c, const InteractionLinks& links) {
  // Returns the first tap of the kind. Crushers are stored in slot order, so Type::Crusher gives
  // the lowest slot that has a root; no match gives an empty Ref.
  const auto tapOf = [&](Type type) -> Ref<GameObject> {
    for (const Ref<ClickDetection>& tap : c.taps)
      if (tap && tap->type == type) return Ref<GameObject>(&tap->gameObject());
    return {};
  };
  Ref<GameObject> upgrade, close;
  if (!links.panels.empty() && links.panels[0])
    if (Transform* b = links.panels[0]->transform().Find("LevelButton")) upgrade = &b->gameObject();
  if (!c.hub.closeButtons.empty() && c.hub.closeButtons[0]) close = &c.hub.closeButtons[0]->gameObject();
  // Entry k goes with TutorialBalance::hintTexts[k], so a change of order in one list has to be
  // made in the other.
  PointHintsAt(c.tutorial, {tapOf(Type::Crusher), upgrade, close, {}, tapOf(Type::Factory), {}});
}

}  // namespace

std::string InteractionBalance::Problem() const {
  if (std::string p = camera.Problem(); !p.empty()) return p;
  if (std::string p = tutorial.Problem(); !p.empty()) return p;
  // Both ends are accepted: 0 and 31 pass, 32 is reported.
  if (taps.layer < 0 || taps.layer > 31) return "taps.layer must lie in 0..31, found " + std::to_string(taps.layer);
  return "";
}

HubContent BuildHub(World& world, const std::vector<Ref<GameObject>>& panels) {
  HubContent hub;
  world.Build([&](World& w) {
    MainManager& main = w.CreateGameObject("MainManager").AddComponent<MainManager>();
    hub.main = &main;
    for (size_t k = 0; k < panels.size(); ++k) {
      GameObject* panel = panels[k].get();
      if (!panel) {
        Log::Error("BuildHub: upgrade panel " + std::to_string(k) + " is missing");
        // The empty entry keeps closeButtons[k] paired with panels[k]. Without it, a missing panel
        // 1 would move the power house's button from index 2 to index 1.
        hub.closeButtons.emplace_back();
        continue;
      }
      Button& close = MakeCloseButton(w, *panel);
      // A panel beyond the five known kinds gets Type::Truck, which sends it to the branch that
      // hides the panel directly.
      const Type kind = k < std::size(kPanelKinds) ? kPanelKinds[k] : Type::Truck;
      if (kind == Type::Crusher || kind == Type::Factory || kind == Type::Powerhouse) {
        // The UI manager is looked up at each click, so it need not exist yet when the hub is
        // built.
        close.onClick.AddListener([kind] {
          if (InGameUIManager* ui = InGameUIManager::Instance()) ui->DisablePanels(kind);
        });
      } else {
        // InGameUIManager hides only the first three panels: these close themselves.
        Ref<GameObject> self(panel);
        close.onClick.AddListener([self] {
          if (self) self->SetActive(false);
        });
      }
      // Added after the hiding listener to keep the order hide first, then ClosePanels.
      close.onClick.AddListener(main, &MainManager::ClosePanels);
      hub.closeButtons.emplace_back(&close);
    }
  });
  return hub;
}

InteractionContent BuildInteraction(World& world, const InteractionLinks& links, const InteractionBalance& balance) {
  InteractionContent c;
  // A problem is logged but does not stop the build, which goes on with the numbers as given.
  if (std::string problem = balance.Problem(); !problem.empty()) {
    Log::Error("BuildInteraction: " + problem);
  }
  world.Build([&](World& w) {
    const TapTargetBalance& taps = balance.taps;
    const CrusherYard* yard = links.yard;

    CameraRigPlaces places;
    if (yard) {
      for (const CrusherYardSlot& slot : yard->slots)
        places.crushers.push_back(GroundOf(slot.root.get(), balance.taps.crusherCenter));
    }
    // The first slot serves as both the crusher's viewing point and the start view; without slots
    // both are the origin.
    places.crusher = places.crushers.empty() ? Vec3(0, 0, 0) : places.crushers.front();
    places.start = places.crusher;
    places.factory = GroundOf(links.factory);
    places.powerhouse = GroundOf(links.powerhouse);
    places.shipBuilder = GroundOf(links.shipBuilder);
    places.planeBuilder = GroundOf(links.planeBuilder);
    if (links.camera) {
      c.rig = BuildCameraRig(w, *links.camera, places, balance.camera, links.withTutorial);
    } else {
      Log::Error("BuildInteraction: no main camera to hang under the rig");
    }

    // Has to precede PointTutorialHints, which reads the first close button from c.hub.
    c.hub = BuildHub(w, links.panels);

    if (links.withTutorial) {
      TutorialPlaces tp;
      if (yard && !yard->slots.empty()) tp.firstPress = yard->slots.front().press;
      if (yard && !yard->trucks.empty() && yard->trucks.front().root)
        tp.firstTruck = &yard->trucks.front().root->transform();
      tp.crusher = places.crusher;
      tp.factory = places.factory;
      tp.canvas = links.canvas;
      c.tutorial = BuildTutorial(w, tp, balance.tutorial);
      if (TutorialManager* manager = c.tutorial.manager.get()) {
        // The first crusher's viewing point and the rig's height, in this scene's layout.
        const Vec3 view = places.crusher + balance.camera.viewOffset;
        // The Vec2 holds ground x and z, not height. A crusher centre at (10, 0, 6) with the view
        // offset (0, 0, -6) gives (10, 0).
        manager->crusherMarkerPosition = Vec2(view.x, view.z);
        manager->factoryMarkerHeight = balance.camera.rigHeight;
      }
    }

    if (yard) {
      for (size_t k = 0; k < yard->slots.size(); ++k) {
        if (GameObject* root = yard->slots[k].root.get()) {
          // The id is the slot's index, so a slot without a root leaves a gap and later ids stay
          // put. Raising the centre by half the height stands the volume on the ground: height 6
          // puts the centre at 3 and spans 0 to 6.
          ClickDetection& tap = AddTapTarget(w, *root, Type::Crusher, static_cast<int>(k), taps.crusherSize,
                                             taps.crusherCenter + Vec3(0, taps.crusherSize.y * 0.5f, 0), taps);
          DrawTapPlot(tap, "crusher_bay");
          c.taps.emplace_back(&tap);
        }
      }
      // A second loop, so that the crushers' taps all come before the buy spots in c.taps.
      for (const CrusherYardSlot& slot : yard->slots) {
        if (GameObject* spot = slot.buySpot.get()) c.taps.emplace_back(&AddTapDetection(*spot, Type::CrusherUnlock));
      }
    }
    struct Area {
      const TapArea& area;
      Type type;
      Vec3 size;
      const char* plot;  // the model drawn over the tap volume
    };
    // The row order is also the order in which these taps enter c.taps.
    const Area areas[] = {{links.factory, Type::Factory, taps.factorySize, "factory_hall"},
                          {links.powerhouse, Type::Powerhouse, taps.areaSize, "powerhouse_plot"},
                          {links.shipBuilder, Type::ShipBuilder, taps.areaSize, "dock_slip"},
                          {links.planeBuilder, Type::PlaneBuilder, taps.areaSize, "hangar_apron"}};
    for (const Area& a : areas) {
      if (!a.area.object) continue;
      ClickDetection& tap =
          AddTapTarget(w, *a.area.object, a.type, 0, a.size, a.area.center + Vec3(0, a.size.y * 0.5f, 0), taps);
      DrawTapPlot(tap, a.plot);
      c.taps.emplace_back(&tap);
    }
    // Run any earlier, the search through c.taps would miss the car factory and leave its hint
    // without a target.
    if (links.withTutorial) PointTutorialHints(c, links);
  });
  return c;
}

}  // namespace fy
