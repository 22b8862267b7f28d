/*
 * Keeps an ordered list of on-screen shapes, answers which one a point falls on, and paints them
 * through an ImGui draw list. Shapes are stored in world screen units with y upwards, and only
 * Paint converts them to drawable pixels with y downwards, so hit tests must be given points in
 * screen units. List order is the shared rule: later shapes are painted over earlier ones, and the
 * hit test searches from the back to agree with that. Adding only appends, so each frame's layout
 * has to start from a cleared list.
 */
#include "view/ScreenButtons.h"

#include <imgui.h>

#include <algorithm>

#include "view/GuiLayer.h"
#include "view/WidgetPainter.h"

namespace fy::view {

namespace {

// Edges count as inside, so two touching buttons both contain a point on their shared edge;
// HitTest then gives it to the one added later.
bool Inside(const ScreenButtons::Button& b, Vec2 p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y;
}

struct Colors {
  ImU32 fill, edge, text;
};

Colors ColorsOf(ScreenButtons::Look look) {
  using L = ScreenButtons::Look;
  switch (look) {
    case L::Accent: return {IM_COL32(255, 196, 64, 240), IM_COL32(150, 100, 20, 255), IM_COL32(40, 30, 10, 255)};
    case L::Locked: return {IM_COL32(70, 74, 86, 225), IM_COL32(30, 32, 40, 255), IM_COL32(225, 228, 235, 255)};
    case L::Panel: return {IM_COL32(24, 28, 40, 235), IM_COL32(90, 100, 130, 255), IM_COL32(240, 242, 248, 255)};
    case L::Label: return {0, 0, IM_COL32(240, 242, 248, 255)};
    case L::Shade: return {IM_COL32(8, 10, 16, 110), 0, 0};
    case L::Idle: return {IM_COL32(250, 246, 236, 130), IM_COL32(120, 112, 96, 140), IM_COL32(40, 40, 48, 170)};
    // Plain leaves the switch for the return below, which also catches any value outside the enum.
    case L::Plain: break;
  }
  return {IM_COL32(250, 246, 236, 240), IM_COL32(120, 112, 96, 255), IM_COL32(40, 40, 48, 255)};
}

// AddText places text by its top left corner, so half the measured extent is taken off the centre.
// The wrap width of 0 keeps the text on one line.
void CenteredText(ImDrawList& list, ImFont* font, float size, ImVec2 center, ImU32 color, const std::string& text) {
  if (text.empty() || !font) return;
  const ImVec2 extent = font->CalcTextSizeA(size, 10000, 0, text.c_str());
  list.AddText(font, size, ImVec2(center.x - extent.x * 0.5f, center.y - extent.y * 0.5f), color, text.c_str());
}

}  // namespace

void ScreenButtons::AddBottomRow(Vec2 screen, const std::vector<RowItem>& items, int firstId) {
  if (items.empty()) return;
  // Portrait: a full-width row above the merge and max-speed buttons. Landscape: those two
  // sit in the bottom corners (260 units wide, 40 from the edge), so the row runs along the
  // bottom edge between them and leaves the middle of the screen to the game.
  const bool landscape = screen.x > screen.y;
  const float gap = 14, height = 118;
  const float margin = landscape ? 330 : 24, bottom = landscape ? 30 : 250;
  const float n = static_cast<float>(items.size());
  // What is left after both margins and the n - 1 gaps is shared equally. Portrait, 1080 wide with
  // 4 items: (1080 - 48 - 42) / 4 = 247.5, and the last button ends at 1056, one margin from the
  // edge.
  const float width = (screen.x - 2 * margin - gap * (n - 1)) / n;
  for (size_t k = 0; k < items.size(); ++k) {
    const RowItem& item = items[k];
    Button b;
    b.id = firstId + static_cast<int>(k);
    b.min = Vec2(margin + static_cast<float>(k) * (width + gap), bottom);
    b.max = b.min + Vec2(width, height);
    b.text = item.text;
    b.detail = item.detail;
    b.badge = item.badge;
    // Locked wins over idle. Both keep their id, so HitTest still reports them and the caller must
    // decide what a press does.
    b.look = item.locked ? Look::Locked : item.idle ? Look::Idle : Look::Plain;
    Add(std::move(b));
  }
}

int ScreenButtons::HitTest(Vec2 screen) const {
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
    if (it->id >= 0 && Inside(*it, screen)) return it->id;
  return -1;
}

// Goes by look, not id: a Panel covers the point even with id -1, while a Label or Shade does not.
bool ScreenButtons::Covers(Vec2 screen) const {
  return std::any_of(buttons_.begin(), buttons_.end(), [&](const Button& b) {
    return b.look != Look::Label && b.look != Look::Shade && Inside(b, screen);
  });
}

void ScreenButtons::Paint(GuiLayer& gui, Vec2 pixels, Vec2 screen) const {
  ImDrawList& list = *gui.frontList();
  // One scale, taken from the heights, serves both axes. With 960 pixels for 1920 units s is 0.5,
  // and the point (100, 250) lands at (50, 835).
  const float s = screen.y > 0 ? pixels.y / screen.y : 1;
  const auto at = [&](Vec2 p) { return ImVec2(p.x * s, pixels.y - p.y * s); };
  for (const Button& b : buttons_) {
    const ImVec2 topLeft = at(Vec2(b.min.x, b.max.y)), bottomRight = at(Vec2(b.max.x, b.min.y));
    const Colors c = ColorsOf(b.look);
    const float height = (b.max.y - b.min.y) * s;
    const float rounding = std::min(18.0f * s, height * 0.5f);
    // A shade is a plain square-cornered fill; its text and badge are skipped.
    if (b.look == Look::Shade) {
      list.AddRectFilled(topLeft, bottomRight, c.fill);
      continue;
    }
    if (b.look != Look::Label) {
      list.AddRectFilled(ImVec2(topLeft.x, topLeft.y + 5 * s), ImVec2(bottomRight.x, bottomRight.y + 5 * s),
                         IM_COL32(0, 0, 0, 70), rounding);  // a soft drop shadow
      list.AddRectFilled(topLeft, bottomRight, c.fill, rounding);
      list.AddRect(topLeft, bottomRight, c.edge, rounding, 0, std::max(1.0f, 2.5f * s));
    }
    float textSize = std::min(40.0f * s, height * (b.detail.empty() ? 0.42f : 0.34f));
    ImFont* font = gui.FontFor(textSize);
    // On a narrow button (the area row of a small window) a long name shrinks to stay inside
    // its edges, down to the smallest text the game draws.
    const float room = (bottomRight.x - topLeft.x) * 0.88f;
    if (const float wide = font ? font->CalcTextSizeA(textSize, 10000, 0, b.text.c_str()).x : 0; wide > room) {
      // Width grows about linearly with size, so scaling by room / wide fits: size 40, 110 wide in
      // a room of 88, becomes 32. The font is then fetched again for the new size.
      textSize = std::max(kMinTextPixels, textSize * room / wide);
      font = gui.FontFor(textSize);
    }
    const float cx = (topLeft.x + bottomRight.x) * 0.5f;
    if (b.detail.empty()) {
      CenteredText(list, font, textSize, ImVec2(cx, (topLeft.y + bottomRight.y) * 0.5f), c.text, b.text);
    } else {
      CenteredText(list, font, textSize, ImVec2(cx, topLeft.y + height * 0.34f), c.text, b.text);
      const float small = textSize * 0.85f;
      CenteredText(list, gui.FontFor(small), small, ImVec2(cx, topLeft.y + height * 0.72f), c.text, b.detail);
    }
    if (!b.badge.empty()) {
      // The stock badge: a small block icon with its count, over the button's top right.
      const float r = 24 * s;
      // The badge is 3.2 r wide, so this centre puts its right end on the button's right edge,
      // with half its height above the top edge.
      const ImVec2 centre(bottomRight.x - r * 1.6f, topLeft.y);
      const ImVec2 bmin(centre.x - r * 1.6f, centre.y - r), bmax(centre.x + r * 1.6f, centre.y + r);
      list.AddRectFilled(bmin, bmax, IM_COL32(40, 46, 64, 240), r);
      const ImVec2 icon(bmin.x + r * 0.55f, centre.y - r * 0.45f);
      list.AddRectFilled(icon, ImVec2(icon.x + r * 0.9f, icon.y + r * 0.9f), IM_COL32(176, 132, 84, 255), 2 * s);
      list.AddRect(icon, ImVec2(icon.x + r * 0.9f, icon.y + r * 0.9f), IM_COL32(90, 60, 30, 255), 2 * s);
      const float countSize = r * 1.2f;
      CenteredText(list, gui.FontFor(countSize), countSize, ImVec2(centre.x + r * 0.45f, centre.y),
                   IM_COL32(255, 255, 255, 255), b.badge);
    }
  }
}

}  // namespace fy::view
