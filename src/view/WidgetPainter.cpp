#include "view/WidgetPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "view/GuiLayer.h"

namespace fy::view {

namespace {

enum class Align { Left, Center, Right };

ImU32 ToImColor(const Color& c) {
  const auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
int Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Lines of `text` broken at newlines and wrapped at `wrapWidth` pixels (<= 0: no wrapping).
std::vector<std::string_view> LayoutLines(const ImFont& font, float pixels, std::string_view text, float wrapWidth) {
  std::vector<std::string_view> lines;
  const float scale = pixels / font.FontSize;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const char* b = text.data() + start;
    const char* e = text.data() + end;
    if (wrapWidth <= 0 || b == e) {
      lines.emplace_back(b, static_cast<size_t>(e - b));
    } else {
      while (b < e) {
        const char* cut = font.CalcWordWrapPositionA(scale, b, e, wrapWidth);
        if (cut <= b) {  // one glyph wider than the box: take it anyway
          cut = b + std::min<ptrdiff_t>(Utf8Length(static_cast<unsigned char>(*b)), e - b);
        }
        std::string_view line(b, static_cast<size_t>(cut - b));
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.push_back(line);
        b = cut;
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
      }
    }
    start = end + 1;
  }
  return lines;
}

// Text laid out in a box (ImGui coordinates): lines aligned across it, the block centred
// down it.
void DrawText(ImDrawList& list, ImFont& font, float pixels, ImVec2 boxMin, ImVec2 boxMax, Align align, ImU32 color,
              std::string_view text, bool wrap, ImU32 shadow = 0) {
  if (text.empty() || pixels < 1) return;
  const float width = boxMax.x - boxMin.x;
  const std::vector<std::string_view> lines = LayoutLines(font, pixels, text, wrap ? width : 0);
  const float lineHeight = pixels;
  float y = (boxMin.y + boxMax.y) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
  const float shadowOffset = std::max(1.0f, pixels / 18.0f);
  for (std::string_view line : lines) {
    const char* b = line.data();
    const char* e = b + line.size();
    const float w = font.CalcTextSizeA(pixels, FLT_MAX, 0, b, e).x;
    float x = boxMin.x;
    if (align == Align::Center) x = (boxMin.x + boxMax.x - w) * 0.5f;
    if (align == Align::Right) x = boxMax.x - w;
    if (shadow) list.AddText(&font, pixels, ImVec2(x + shadowOffset, y + shadowOffset), shadow, b, e);
    list.AddText(&font, pixels, ImVec2(x, y), color, b, e);
    y += lineHeight;
  }
}

// A world label stands on whatever the scene puts behind it (dark asphalt, pale concrete,
// sky): a rounded plate of the opposite lightness under the words keeps them readable
// everywhere. A light text gets a near-black plate, a dark one a near-white plate.
void DrawLabelPlate(ImDrawList& list, ImVec2 mn, ImVec2 mx, float px, const Color& text) {
  const float luma = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
  const Color plate =
      luma > 0.45f ? Color{0.04f, 0.05f, 0.08f, 0.9f * text.a} : Color{0.97f, 0.96f, 0.92f, 0.92f * text.a};
  const float pad = px * 0.3f;
  list.AddRectFilled(ImVec2(mn.x - pad, mn.y - pad * 0.5f), ImVec2(mx.x + pad, mx.y + pad * 0.5f), ToImColor(plate),
                     px * 0.35f);
}

Align AlignOf(Text::Alignment a) {
  switch (a) {
    case Text::Alignment::Left: return Align::Left;
    case Text::Alignment::Right: return Align::Right;
    case Text::Alignment::Center: break;
  }
  return Align::Center;
}

Color Times(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Darker(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

Color Lighter(const Color& c, float by) {
  return Color{c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a};
}

// A round badge with a small picture of the building kind on it.
void DrawBuildingIcon(ImDrawList& list, std::string_view kind, ImVec2 mn, ImVec2 mx, const Color& tint) {
  const float w = mx.x - mn.x, h = mx.y - mn.y;
  const ImVec2 c((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
  const float r = std::min(w, h) * 0.5f;
  Color disc{0.98f, 0.72f, 0.18f, 1};
  if (kind == "factory") disc = Color{0.35f, 0.62f, 0.98f, 1};
  if (kind == "power") disc = Color{0.95f, 0.42f, 0.25f, 1};
  if (kind == "ship") disc = Color{0.2f, 0.72f, 0.78f, 1};
  if (kind == "plane") disc = Color{0.6f, 0.45f, 0.95f, 1};
  disc = Times(disc, tint);
  list.AddCircleFilled(c, r, ToImColor(Darker(disc, 0.7f)), 40);
  list.AddCircleFilled(c, r * 0.88f, ToImColor(disc), 40);
  const ImU32 ink = ToImColor(Times(Color{1, 1, 1, 0.95f}, Color{1, 1, 1, tint.a}));
  const auto P = [&](float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); };
  if (kind == "crusher") {  // two toothed rollers
    list.AddCircleFilled(P(-0.28f, 0.05f), r * 0.26f, ink, 8);
    list.AddCircleFilled(P(0.28f, 0.05f), r * 0.26f, ink, 8);
    list.AddTriangleFilled(P(-0.2f, -0.55f), P(0.2f, -0.55f), P(0, -0.28f), ink);
  } else if (kind == "factory") {  // a saw-tooth roof and a chimney
    list.AddRectFilled(P(-0.55f, -0.05f), P(0.55f, 0.45f), ink);
    for (int k = 0; k < 3; ++k) {
      const float x = -0.55f + 0.3667f * static_cast<float>(k);
      list.AddTriangleFilled(P(x, -0.05f), P(x + 0.3667f, -0.05f), P(x + 0.3667f, -0.35f), ink);
    }
    list.AddRectFilled(P(0.3f, -0.6f), P(0.45f, -0.2f), ink);
  } else if (kind == "power") {  // a lightning bolt
    list.AddTriangleFilled(P(0.15f, -0.62f), P(-0.35f, 0.08f), P(0.05f, 0.08f), ink);
    list.AddTriangleFilled(P(-0.05f, -0.08f), P(0.35f, -0.08f), P(-0.15f, 0.62f), ink);
  } else if (kind == "ship") {  // a hull and a sail
    list.AddTriangleFilled(P(-0.6f, 0.15f), P(0.6f, 0.15f), P(0.35f, 0.45f), ink);
    list.AddTriangleFilled(P(-0.6f, 0.15f), P(0.35f, 0.45f), P(-0.35f, 0.45f), ink);
    list.AddTriangleFilled(P(0, -0.6f), P(0, 0.05f), P(0.42f, 0.05f), ink);
  } else {  // a plane seen from above
    list.AddRectFilled(P(-0.09f, -0.6f), P(0.09f, 0.6f), ink, r * 0.08f);
    list.AddTriangleFilled(P(0, -0.2f), P(-0.62f, 0.15f), P(0.62f, 0.15f), ink);
    list.AddTriangleFilled(P(0, 0.38f), P(-0.28f, 0.58f), P(0.28f, 0.58f), ink);
  }
}

// A pointing hand's stand-in: a fat arrow whose tip is the rect's top left corner (top
// right when mirrored), so that the widget's corner is exactly the point it shows.
void DrawPointer(ImDrawList& list, ImVec2 mn, ImVec2 mx, const Color& tint, bool mirrored) {
  const float w = mirrored ? mn.x - mx.x : mx.x - mn.x, h = mx.y - mn.y;
  const float x0 = mirrored ? mx.x : mn.x;
  const float inset = std::max(2.0f, std::abs(w) * 0.06f);
  const float side = mirrored ? -1.0f : 1.0f;
  // A point of the unit shape, moved by (dx, dy) insets toward the inside of the face.
  const auto P = [&](float x, float y, float dx = 0, float dy = 0) {
    return ImVec2(x0 + x * w + side * dx * inset, mn.y + y * h + dy * inset);
  };
  // ImGui's anti-aliased fill wants one winding: a mirror reverses it, so reverse it back.
  const auto fill = [&](std::initializer_list<ImVec2> points, ImU32 colour) {
    ImVec2 p[8];
    int n = 0;
    for (const ImVec2& q : points) p[n++] = q;
    if (mirrored) std::reverse(p, p + n);
    list.AddConvexPolyFilled(p, n, colour);
  };
  const ImU32 edge = ToImColor(Times(Color{0.15f, 0.1f, 0.05f, 1}, tint));
  const ImU32 face = ToImColor(Times(Color{1, 0.84f, 0.22f, 1}, tint));
  fill({P(0, 0), P(0.95f, 0.42f), P(0.55f, 0.55f)}, edge);
  fill({P(0.55f, 0.55f), P(0.98f, 0.9f), P(0.85f, 1.0f), P(0.45f, 0.66f)}, edge);
  fill({P(0, 0), P(0.55f, 0.55f), P(0.22f, 0.98f)}, edge);
  fill({P(0.55f, 0.55f), P(0.45f, 0.66f), P(0.22f, 0.98f)}, edge);
  const ImVec2 tip = P(0, 0, 0.9f, 1.6f), wing = P(0.95f, 0.42f, -1.8f, 0.2f), waist = P(0.55f, 0.55f, 0, -0.2f),
               heel = P(0.22f, 0.98f, 0.2f, -1.8f), notch = P(0.45f, 0.66f, 0.4f, 0);
  fill({tip, wing, waist}, face);
  fill({tip, waist, heel}, face);
  fill({waist, notch, heel}, face);
  fill({P(0.55f, 0.55f, 0.3f, 0.6f), P(0.98f, 0.9f, -1.6f, 0), P(0.85f, 1.0f, 0, -1.4f), P(0.45f, 0.66f, 1.1f, 0)},
       face);
}

// No sprite art ships with the game: each sprite name the content uses has a drawn look
// here, in its own colours multiplied by the image's colour (the game tints images, for
// example to grey out a button it cannot afford). Unknown names are rounded tiles.
void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 mn, ImVec2 mx, const Color& tint) {
  const float w = mx.x - mn.x, h = mx.y - mn.y;
  const ImVec2 centre((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f);
  const float rounding = std::min(24.0f, std::min(w, h) * 0.2f);
  if (sprite == "coin") {
    const float r = std::min(w, h) * 0.5f;
    const Color gold = Times(Color{1.0f, 0.78f, 0.16f, 1}, tint);
    list.AddCircleFilled(centre, r, ToImColor(Darker(gold, 0.72f)), 32);
    list.AddCircleFilled(centre, r * 0.8f, ToImColor(gold), 32);
    list.AddCircle(centre, r * 0.55f, ToImColor(Darker(gold, 0.8f)), 32, std::max(1.0f, r * 0.08f));
  } else if (sprite == "button_bg") {
    // A cream key with a darker lip below it, so that a tint (yellow for max speed) shows.
    const Color face = Times(Color{0.98f, 0.96f, 0.9f, 1}, tint);
    const float lip = std::max(2.0f, h * 0.08f);
    list.AddRectFilled(mn, mx, ToImColor(Darker(face, 0.68f)), rounding);
    list.AddRectFilled(mn, ImVec2(mx.x, mx.y - lip), ToImColor(face), rounding);
  } else if (sprite == "upgrade_icon") {
    const Color blue = Times(Color{0.22f, 0.52f, 0.95f, 1}, tint);
    list.AddRectFilled(mn, mx, ToImColor(blue), rounding);
    const ImU32 arrow = ToImColor(Times(Color::White(), Color{1, 1, 1, tint.a}));
    list.AddTriangleFilled(ImVec2(centre.x, mn.y + h * 0.18f), ImVec2(mx.x - w * 0.2f, centre.y + h * 0.05f),
                           ImVec2(mn.x + w * 0.2f, centre.y + h * 0.05f), arrow);
    list.AddRectFilled(ImVec2(centre.x - w * 0.12f, centre.y), ImVec2(centre.x + w * 0.12f, mx.y - h * 0.18f), arrow);
  } else if (sprite == "close") {
    const Color red = Times(Color{0.86f, 0.24f, 0.2f, 1}, tint);
    list.AddCircleFilled(centre, std::min(w, h) * 0.5f, ToImColor(Darker(red, 0.75f)), 32);
    list.AddCircleFilled(ImVec2(centre.x, centre.y - h * 0.03f), std::min(w, h) * 0.45f, ToImColor(red), 32);
  } else if (sprite == "panel") {
    // A card: the tint is its body; a lighter header band and a thin bright rim.
    const float r = std::min(36.0f, std::min(w, h) * 0.08f);
    list.AddRectFilled(ImVec2(mn.x, mn.y + 6), ImVec2(mx.x, mx.y + 6), ToImColor(Color{0, 0, 0, 0.25f * tint.a}), r);
    list.AddRectFilled(mn, mx, ToImColor(tint), r);
    const float band = std::min(h * 0.24f, 150.0f * h / std::max(h, 1.0f));
    list.AddRectFilled(mn, ImVec2(mx.x, mn.y + band), ToImColor(Lighter(tint, 0.12f)), r, ImDrawFlags_RoundCornersTop);
    list.AddRect(mn, mx, ToImColor(Color{1, 1, 1, 0.18f * tint.a}), r, 0, 2.0f);
  } else if (sprite.rfind("icon_", 0) == 0) {
    DrawBuildingIcon(list, sprite.substr(5), mn, mx, tint);
  } else if (sprite == "focus_ring") {
    const float thick = std::max(3.0f, std::min(w, h) * 0.06f);
    list.AddRect(mn, mx, ToImColor(Times(Color{1, 0.85f, 0.2f, 1}, tint)), rounding, 0, thick);
    list.AddRect(ImVec2(mn.x - thick, mn.y - thick), ImVec2(mx.x + thick, mx.y + thick),
                 ToImColor(Times(Color{1, 1, 1, 0.45f}, tint)), rounding + thick, 0, thick * 0.5f);
  } else if (sprite == "pointer_hand" || sprite == "pointer_hand_mirrored") {
    DrawPointer(list, mn, mx, tint, sprite == "pointer_hand_mirrored");
  } else if (sprite == "shade") {
    list.AddRectFilled(mn, mx, ToImColor(tint));
  } else {
    list.AddRectFilled(mn, mx, ToImColor(tint), rounding);
    list.AddRect(mn, mx, ToImColor(Color{tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, tint.a * 0.6f}), rounding, 0,
                 2.0f);
  }
}

// Light and bright text gets a soft shadow so that it reads over the sky, the yard and the
// panels alike; dark ink on the button faces does not need one.
// The box the lines of a text take in its rect (ImGui coordinates), laid out as DrawText does.
void TextBounds(ImFont& font, float pixels, ImVec2 boxMin, ImVec2 boxMax, Align align, std::string_view text,
                ImVec2& mn, ImVec2& mx) {
  const std::vector<std::string_view> lines = LayoutLines(font, pixels, text, boxMax.x - boxMin.x);
  float w = 0;
  for (std::string_view line : lines)
    w = std::max(w, font.CalcTextSizeA(pixels, FLT_MAX, 0, line.data(), line.data() + line.size()).x);
  const float h = pixels * static_cast<float>(lines.size());
  float x = boxMin.x;
  if (align == Align::Center) x = (boxMin.x + boxMax.x - w) * 0.5f;
  if (align == Align::Right) x = boxMax.x - w;
  const float y = (boxMin.y + boxMax.y - h) * 0.5f;
  mn = ImVec2(x, y);
  mx = ImVec2(x + w, y + h);
}

// A text with nothing of its canvas drawn behind it stands on the bare world: no image of
// its own ancestors lies under its middle (a caption hung outside its button has none).
bool OverTheWorld(const Text& text, const Canvas& canvas) {
  const Vec2 middle = text.screenRect().center();
  for (const Transform* t = text.transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>() == &canvas) return true;
    const Image* image = t->gameObject().GetComponent<Image>();
    if (!image || image->color().a < 0.5f) continue;
    const Rect r = image->screenRect();
    if (middle.x >= r.min.x && middle.x <= r.max.x && middle.y >= r.min.y && middle.y <= r.max.y) return false;
  }
  return true;
}

ImU32 ShadowFor(const Color& c) {
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance > 0.3f ? ToImColor(Color{0, 0, 0, 0.55f * c.a}) : 0;
}

}  // namespace

void WidgetPainter::Paint(World& world, Vec2 pixels) {
  World* previous = World::currentOrNull();
  world.MakeCurrent();  // Camera::main reads the current world
  const Vec2 screen = world.screenSize();
  scale_ = screen.y > 0 ? pixels.y / screen.y : 1;
  stats_ = PaintStats{};
  PaintWorldText(world, pixels, false);
  PaintCanvases(world, pixels);
  PaintWorldText(world, pixels, true);
  if (previous) previous->MakeCurrent();
}

void WidgetPainter::Count(float textPixels) {
  ++stats_.textsDrawn;
  stats_.smallestTextPixels = std::min(stats_.smallestTextPixels, textPixels);
}

void WidgetPainter::PaintWorldText(World& world, Vec2 pixels, bool overWidgets) {
  const Camera* cam = Camera::main();
  if (!cam) return;
  ImDrawList& list = overWidgets ? *gui_.frontList() : *gui_.backList();
  const float th = std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
  for (WorldText* label : world.EnabledOfType<WorldText>()) {
    if (label->overWidgets != overWidgets || !label->isActiveAndEnabled() || label->text.empty()) continue;
    const Transform& t = label->transform();
    // The same projection as the headless maths: the label sits where picking sees it.
    const Vec3 screen = cam->WorldToScreenPoint(t.position());
    if (screen.z < cam->nearClipPlane || screen.z > cam->farClipPlane) continue;
    const float worldEm = label->characterSize * std::abs(t.lossyScale().y);
    const float pixelsPerUnit =
        cam->orthographic ? pixels.y / (2 * cam->orthographicSize) : pixels.y / (2 * screen.z * th);
    // Far signs keep a readable size rather than shrinking with distance.
    const float px = std::clamp(worldEm * pixelsPerUnit, kMinTextPixels, 400.0f);
    Count(px);
    const std::string shown = label->richText ? Text::StripRichText(label->text) : label->text;
    const ImVec2 at(screen.x * scale_, pixels.y - screen.y * scale_);
    const Color c = label->color();
    ImFont& font = *gui_.FontFor(px);
    const float width = font.CalcTextSizeA(px, FLT_MAX, 0, shown.c_str()).x;
    const float height = px * static_cast<float>(1 + std::count(shown.begin(), shown.end(), '\n'));
    const ImVec2 mn(at.x - width * 0.5f, at.y - height * 0.5f), mx(at.x + width * 0.5f, at.y + height * 0.5f);
    DrawLabelPlate(list, mn, mx, px, c);
    DrawText(list, font, px, at, at, Align::Center, ToImColor(c), shown, false);
    stats_.texts.push_back({Vec2(mn.x, mn.y), Vec2(mx.x, mx.y), c, shown, true});
  }
}

void WidgetPainter::PaintCanvases(World& world, Vec2 pixels) {
  std::vector<Canvas*> canvases = world.EnabledOfType<Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  ImDrawList& list = *gui_.frontList();
  const auto toIm = [&](const Rect& r, ImVec2& mn, ImVec2& mx) {
    mn = ImVec2(r.min.x * scale_, pixels.y - r.max.y * scale_);
    mx = ImVec2(r.max.x * scale_, pixels.y - r.min.y * scale_);
  };
  for (Canvas* canvas : canvases) {
    if (!canvas->isActiveAndEnabled()) continue;
    for (Graphic* g : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
      // A nested canvas is drawn in its own turn, as UiSystem hit-tests it.
      if (g->gameObject().GetComponentInParent<Canvas>() != canvas) continue;
      if (!g->isActiveAndEnabled()) continue;
      const Color color = g->color();
      if (color.a <= 0) continue;
      ImVec2 mn, mx;
      toIm(g->screenRect(), mn, mx);
      if (auto* image = dynamic_cast<Image*>(g)) {
        const float fill = math::Clamp01(image->fillAmount);
        if (fill <= 0 || mx.x <= mn.x || mx.y <= mn.y) continue;
        const ImVec2 fillMax(mn.x + (mx.x - mn.x) * fill, mx.y);
        Color tint = color;
        // A button that cannot be pressed now is greyed as a whole, face included, so it
        // reads as unavailable at a glance.
        if (const Button* b = image->gameObject().GetComponent<Button>(); b && !b->interactable)
          tint = Times(tint, Color{0.62f, 0.62f, 0.66f, 1});
        if (image->sprite.empty())
          list.AddRectFilled(mn, fillMax, ToImColor(tint));
        else
          DrawSprite(list, image->sprite, mn, fillMax, tint);
      } else if (auto* text = dynamic_cast<Text*>(g)) {
        const std::string shown = text->displayedText();
        const float px = static_cast<float>(text->fontSize) * scale_;
        if (shown.empty()) continue;
        Count(px);
        ImFont& font = *gui_.FontFor(px);
        ImVec2 tmn, tmx;
        TextBounds(font, px, mn, mx, AlignOf(text->alignment), shown, tmn, tmx);
        // Words straight over the world get a plate, as world labels do.
        if (OverTheWorld(*text, *canvas)) DrawLabelPlate(list, tmn, tmx, px, color);
        stats_.texts.push_back({Vec2(tmn.x, tmn.y), Vec2(tmx.x, tmx.y), color, shown, false});
        DrawText(list, font, px, mn, mx, AlignOf(text->alignment), ToImColor(color), shown, true, ShadowFor(color));
      }
    }
  }
}

}  // namespace fy::view
