#include "content/SideSceneHeader.h"

#include "content/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sidescenes/SideSceneExit.h"

namespace fy {

namespace {

// Positions count upwards in y: with anchor and pivot both at the top, a y of -132 puts the
// piece's top edge 132 UI pixels below the screen's top.
GameObject& Widget(World& w, const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                   Vec2 size) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(anchor);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(position);
  rt.SetSize(size);
  return obj;
}

Text& Label(GameObject& obj, const std::string& text, int fontSize, Color color) {
  Text& t = obj.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  // Keeps the label from catching presses meant for what lies under it.
  t.raycastTarget = false;
  t.SetColor(color);
  return t;
}

}  // namespace

SideSceneExit* AddSideSceneHeader(World& world, const std::string& title, const std::string& hint) {
  if (!world.shownInWindow()) return nullptr;
  SideSceneExit* exit = nullptr;
  world.Build([&](World& w) {
    GameObject& canvas = w.CreateGameObject("HeaderCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    Transform& ct = canvas.transform();
    // Cards under the title and the hint; presses pass through them. The window's pause
    // button stands at the top centre (the top 128 UI pixels) and no card runs under it:
    // upright, one card starts below it; on a landscape screen the title's card stops left
    // of it and the hint has a card of its own below it.
    const auto card = [&](const char* name, Vec2 position, Vec2 size) -> GameObject& {
      GameObject& obj = Widget(w, name, ct, Vec2(0.5f, 1), Vec2(0.5f, 1), position, size);
      Image& shade = obj.AddComponent<Image>();
      shade.sprite = "panel";
      shade.raycastTarget = false;
      shade.SetColor(Color{0.06f, 0.08f, 0.16f, 0.62f});
      return obj;
    };
    GameObject& band = card("HeaderCard", Vec2(0, -136), Vec2(1000, 176));
    GameObject& hintBand = card("HintCard", Vec2(0, -136), Vec2(0, 0));  // upright: the band holds both
    GameObject& titleObj = Widget(w, "Title", ct, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -140), Vec2(900, 90));
    Label(titleObj, title, 64, Color::White());
    GameObject& hintObj = Widget(w, "Hint", ct, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -222), Vec2(960, 80));
    // Sized so the longest hint fits across the narrowest screen (720 UI pixels).
    Label(hintObj, hint, 31, Color{0.85f, 0.92f, 1, 1});

    GameObject& back = Widget(w, "BackButton", ct, Vec2(0, 1), Vec2(0, 1), Vec2(40, -322), Vec2(220, 100));
    back.AddComponent<Image>().sprite = "button_bg";
    Button& button = back.AddComponent<Button>();
    Text& caption = w.CreateGameObject("BackLabel", &back.transform()).AddComponent<Text>();
    caption.text = "< Back";
    caption.fontSize = 38;
    caption.raycastTarget = false;
    caption.SetColor(Color{0.16f, 0.15f, 0.2f, 1});

    OrientationLayout& layout = canvas.AddComponent<OrientationLayout>();
    const Vec2 topLeft(0, 1);
    // The narrowest landscape screen is 1280 UI pixels wide: its pause button starts at 588.
    layout.Add(RectTransform::Of(band), {topLeft, topLeft, Vec2(16, -16), Vec2(550, 112)});
    layout.Add(RectTransform::Of(hintBand), {topLeft, topLeft, Vec2(16, -132), Vec2(1000, 96)});
    layout.Add(RectTransform::Of(titleObj), {topLeft, topLeft, Vec2(40, -30), Vec2(500, 90)});
    layout.Add(RectTransform::Of(hintObj), {topLeft, topLeft, Vec2(36, -136), Vec2(960, 80)});
    layout.Add(RectTransform::Of(back), {topLeft, topLeft, Vec2(40, -256), Vec2(220, 100)});

    exit = &canvas.AddComponent<SideSceneExit>();
    exit->mainSceneIndex = kMainSceneIndex;
    exit->backButton = &button;
  });
  return exit;
}

}  // namespace fy
