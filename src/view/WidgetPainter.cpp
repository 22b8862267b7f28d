#include "view/WidgetPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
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

Align AlignOf(Text::Alignment a) {
  switch (a) {
    case Text::Alignment::Left:
      return Align::Left;
    case Text::Alignment::Right:
      return Align::Right;
    case Text::Alignment::Center:
      break;
  }
  return Align::Center;
}

Color Times(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Darker(const Color& c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; }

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
    list.AddCircleFilled(centre, std::min(w, h) * 0.5f, ToImColor(red), 32);
  } else {
    list.AddRectFilled(mn, mx, ToImColor(tint), rounding);
    list.AddRect(mn, mx, ToImColor(Color{tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, tint.a * 0.6f}), rounding, 0,
                 2.0f);
  }
}

// Light text gets a soft shadow so that it reads over the sky and the yard alike.
ImU32 ShadowFor(const Color& c) {
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance > 0.5f ? ToImColor(Color{0, 0, 0, 0.5f * c.a}) : 0;
}

}  // namespace

void WidgetPainter::Paint(World& world, Vec2 pixels) {
  World* previous = World::currentOrNull();
  world.MakeCurrent();  // Camera::main reads the current world
  const Vec2 screen = world.screenSize();
  scale_ = screen.y > 0 ? pixels.y / screen.y : 1;
  PaintWorldText(world, pixels);
  PaintCanvases(world, pixels);
  if (previous) previous->MakeCurrent();
}

void WidgetPainter::PaintWorldText(World& world, Vec2 pixels) {
  const Camera* cam = Camera::main();
  if (!cam) return;
  ImDrawList& list = *gui_.backList();
  const float th = std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
  for (WorldText* label : world.FindObjectsOfType<WorldText>()) {
    if (!label->isActiveAndEnabled() || label->text.empty()) continue;
    const Transform& t = label->transform();
    // The same projection as the headless maths: the label sits where picking sees it.
    const Vec3 screen = cam->WorldToScreenPoint(t.position());
    if (screen.z < cam->nearClipPlane || screen.z > cam->farClipPlane) continue;
    const float worldEm = label->characterSize * std::abs(t.lossyScale().y);
    const float pixelsPerUnit = cam->orthographic ? pixels.y / (2 * cam->orthographicSize) : pixels.y / (2 * screen.z * th);
    const float px = std::min(worldEm * pixelsPerUnit, 400.0f);
    if (px < 3) continue;
    const std::string shown = label->richText ? Text::StripRichText(label->text) : label->text;
    const ImVec2 at(screen.x * scale_, pixels.y - screen.y * scale_);
    const Color c = label->color();
    const ImU32 shadow = ToImColor(Color{0, 0, 0, 0.45f * c.a});
    DrawText(list, *gui_.FontFor(px), px, at, at, Align::Center, ToImColor(c), shown, false, shadow);
  }
}

void WidgetPainter::PaintCanvases(World& world, Vec2 pixels) {
  std::vector<Canvas*> canvases = world.FindObjectsOfType<Canvas>();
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
        if (image->sprite.empty())
          list.AddRectFilled(mn, fillMax, ToImColor(color));
        else
          DrawSprite(list, image->sprite, mn, fillMax, color);
      } else if (auto* text = dynamic_cast<Text*>(g)) {
        const std::string shown = text->displayedText();
        const float px = static_cast<float>(text->fontSize) * scale_;
        DrawText(list, *gui_.FontFor(px), px, mn, mx, AlignOf(text->alignment), ToImColor(color), shown, true,
                 ShadowFor(color));
      }
    }
  }
}

}  // namespace fy::view
