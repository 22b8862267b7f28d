#include "content/TutorialContent.h"

#include <string>

#include "interaction/LookATCamera.h"
#include "interaction/TruckWatchSkip.h"
#include "interaction/TutorialFocus.h"
#include "interaction/TutorialHint.h"
#include "interaction/TutorialManager.h"
#include "logistics/ScrapDetector.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy {

namespace {

// Drops the height, so offsets added afterwards count from y = 0 and not from the place itself. A
// crusher at (3, 2, 5) gets its sign at (3, 17, 5), not at height 19.
Vec3 Ground(Vec3 p) { return Vec3(p.x, 0, p.z); }

/// A sign floating over a ground point, turning to face the camera.
GameObject& MakeWorldHint(World& w, const std::string& name, const std::string& text, Vec3 over) {
  GameObject& hint = w.CreateGameObject(name);
  hint.transform().SetPosition(Ground(over) + Vec3(0, 17, 0));  // over the pointer's outline
  WorldText& label = hint.AddComponent<WorldText>();
  label.text = text;
  label.characterSize = 1.2f;
  label.SetColor(Color{1, 0.9f, 0.2f, 1});
  label.overWidgets = true;  // above the spotlight's shade, which dims the rest of the view
  hint.AddComponent<LookATCamera>();
  return hint;
}

/// A screen hint that lets presses through to what lies beneath.
GameObject& MakeScreenHint(World& w, const std::string& name, const std::string& text, Transform& canvas, Vec2 anchor,
                           Vec2 position) {
  GameObject& hint = w.CreateGameObject(name, &canvas);
  RectTransform& rt = RectTransform::Of(hint);
  rt.SetAnchor(anchor);
  // The offset counts from the anchor point: anchor (0.5, 0) with (-150, 800) lies 150 left of the
  // bottom middle and 800 above it.
  rt.SetAnchoredPosition(position);
  rt.SetSize(Vec2(800, 90));
  Text& label = hint.AddComponent<Text>();
  label.text = text;
  label.fontSize = 48;
  label.raycastTarget = false;
  label.SetColor(Color{1, 0.9f, 0.2f, 1});
  return hint;
}

/// Seconds the lasting hints stay before they fade.
constexpr float kTruckBannerSeconds = 8, kClosingMessageSeconds = 4;

/// An image that never takes a press.
RectTransform& OverlayImage(World& w, const std::string& name, Transform& parent, const std::string& sprite,
                            Color color) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  Image& image = obj.AddComponent<Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  image.SetColor(color);
  obj.SetActive(false);
  return RectTransform::Of(obj);
}

/// The spotlight over the current hint's target: four shades, an outline and a pointer.
TutorialFocus& MakeFocus(World& w, Transform& canvas, const std::vector<Ref<GameObject>>& hints) {
  GameObject& root = w.CreateGameObject("TutorialFocus", &canvas);
  // Its own canvas, drawn before the HUD's: the shade dims the world, never the counters,
  // buttons and hints on top of it.
  root.AddComponent<Canvas>().sortingOrder = -1;
  TutorialFocus& focus = root.AddComponent<TutorialFocus>();
  focus.hints = hints;
  for (int k = 0; k < 4; ++k)
    focus.shades.emplace_back(
        &OverlayImage(w, "Shade" + std::to_string(k), root.transform(), "shade", Color{0.02f, 0.04f, 0.1f, 0.3f}));
  focus.ring = &OverlayImage(w, "Outline", root.transform(), "focus_ring", Color::White());
  focus.pointer = &OverlayImage(w, "Pointer", root.transform(), "pointer_hand", Color::White());
  return focus;
}

}  // namespace

void PointHintsAt(const TutorialContent& tutorial, const std::vector<Ref<GameObject>>& targets) {
  // Stops at the shorter list: with six hints and two targets only hints 0 and 1 change, and the
  // others keep the target they had. An empty entry within that range does overwrite, which clears
  // the hint's target.
  for (size_t k = 0; k < tutorial.hints.size() && k < targets.size(); ++k) {
    GameObject* hint = tutorial.hints[k].get();
    TutorialHint* look = hint ? hint->GetComponent<TutorialHint>() : nullptr;
    if (look) look->target = targets[k];
  }
}

// Returns the first problem found, checking the item count before the texts; later problems show
// only once the earlier one is gone.
std::string TutorialBalance::Problem() const {
  if (unlockedItemCount < 0)
    return "tutorial.unlockedItemCount must be 0 or more, found " + std::to_string(unlockedItemCount);
  for (size_t k = 0; k < hintTexts.size(); ++k)
    if (hintTexts[k].empty()) return "tutorial.hintTexts[" + std::to_string(k) + "] must not be empty";
  return "";
}

TutorialContent BuildTutorial(World& world, const TutorialPlaces& places, const TutorialBalance& balance) {
  TutorialContent t;
  // The callback fills `t` by reference, and `t` is returned right after the call, so the handles
  // count on Build having run it by then.
  world.Build([&](World& w) {
    GameObject& root = w.CreateGameObject("Tutorial");
    TutorialManager& manager = root.AddComponent<TutorialManager>();
    manager.scrapDetector = places.firstPress;
    manager.unlockedItemCount = balance.unlockedItemCount;
    if (!places.firstPress) Log::Error("BuildTutorial: no first press to release the first blocks from");

    // A missing truck still takes slot 0 of the targets as an empty reference, which keeps the two
    // markers at 1 and 2.
    GameObject* truck = places.firstTruck ? &places.firstTruck->gameObject() : nullptr;
    if (!truck) Log::Error("BuildTutorial: no first truck for the camera to follow");
    GameObject& factoryMarker = w.CreateGameObject("FactoryCameraMarker", &root.transform());
    // Both camera markers are measured from the factory's ground point, the delivery one too. A
    // factory at (10, 3, 20) with offset (0, 5, -8) puts the marker at (10, 5, 12).
    factoryMarker.transform().SetPosition(Ground(places.factory) + balance.factoryMarkerOffset);
    GameObject& deliveryMarker = w.CreateGameObject("DeliveryCameraMarker", &root.transform());
    deliveryMarker.transform().SetPosition(Ground(places.factory) + balance.truckReachedMarkerOffset);
    t.targets = {Ref<GameObject>(truck), Ref<GameObject>(&factoryMarker), Ref<GameObject>(&deliveryMarker)};
    manager.alltargets = t.targets;

    // Entries 0 to 5 are read below without a size check, so the balance must carry at least six
    // texts.
    const auto& text = balance.hintTexts;
    // Without a canvas the screen hints go under the tutorial root, so all six still exist and
    // keep their indices.
    Transform* canvas = places.canvas ? &places.canvas->transform() : &root.transform();
    if (!places.canvas) Log::Error("BuildTutorial: no canvas for the screen hints");
    t.hints.emplace_back(&MakeWorldHint(w, "Hint0_TapCrusher", text[0], places.crusher));
    // The panels cover the lower screen: their hints sit just above them, toward the button
    // or corner they speak of but inside the screen. The trucks' hint stays below the stock
    // counts of the top right.
    t.hints.emplace_back(&MakeScreenHint(w, "Hint1_Upgrade", text[1], *canvas, Vec2(0.5f, 0), Vec2(-150, 800)));
    t.hints.emplace_back(&MakeScreenHint(w, "Hint2_Close", text[2], *canvas, Vec2(0.5f, 0), Vec2(150, 800)));
    t.hints.emplace_back(&MakeScreenHint(w, "Hint3_Trucks", text[3], *canvas, Vec2(0.5f, 1), Vec2(0, -480)));
    t.hints.emplace_back(&MakeWorldHint(w, "Hint4_TapFactory", text[4], places.factory));
    t.hints.emplace_back(&MakeScreenHint(w, "Hint5_Done", text[5], *canvas, Vec2(0.5f, 0.5f), Vec2(0, 300)));
    for (auto& hint : t.hints) {
      // Every hint needs this component before the lines below, which use it on hints 3 and 5
      // without a null check.
      hint->AddComponent<TutorialHint>();
      hint->SetActive(false);
    }
    // The truck banner and the closing message stay up once the tutorial is over: they
    // step aside after a while.
    t.hints[3]->GetComponent<TutorialHint>()->fadeAfter = kTruckBannerSeconds;
    t.hints[5]->GetComponent<TutorialHint>()->fadeAfter = kClosingMessageSeconds;
    // Handed over only after the sixth hint is in the list, since the manager should receive them
    // all in index order.
    manager.allTutorials = t.hints;
    t.manager = &manager;
    root.AddComponent<TruckWatchSkip>().deliveryView = &deliveryMarker.transform();
    // Checks the canvas itself, not the fallback parent: without a real canvas, or outside a
    // window, `t.focus` stays empty.
    if (w.shownInWindow() && places.canvas) t.focus = &MakeFocus(w, *canvas, t.hints);
  });
  return t;
}

}  // namespace fy
