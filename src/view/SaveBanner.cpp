#include "view/SaveBanner.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "platform/store/KeyValueStore.h"
#include "view/WebHost.h"

namespace fy::view {

std::string SaveBannerText(const KeyValueStore& store) {
  std::string why = store.writeProblem();
  // In the browser the file lands in memory first; the page's storage may still refuse it.
  if (why.empty() && !PersistProblem().empty())
    why = "the browser's storage refused it (" + PersistProblem() + "); it is kept in memory and tried again";
  if (why.empty()) return {};
  const std::string where = store.path().empty() ? std::string() : " to " + store.path();
  return "Progress is not being saved" + where + ": " + why;
}

void DrawSaveBanner(const KeyValueStore& store, Vec2 pixels, double realTime) {
  std::string text = SaveBannerText(store);
  const bool failing = !text.empty();
  if (!failing && realTime < kNoticeSeconds) text = store.notice();
  if (text.empty()) return;
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  // Sized to the frame, wrapped to its width: a long path must not run off the screen.
  const float size = std::max(14.0f, pixels.y * 0.018f);
  const float pad = size * 0.5f;
  const float wrap = pixels.x - 2 * pad;
  const ImVec2 extent = font->CalcTextSizeA(size, wrap, wrap, text.c_str());
  list.AddRectFilled(ImVec2(0, 0), ImVec2(pixels.x, extent.y + 2 * pad),
                     failing ? IM_COL32(170, 28, 28, 235) : IM_COL32(190, 120, 20, 235));
  list.AddText(font, size, ImVec2(pad, pad), IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, wrap);
}

void ShowErrorDialog(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace fy::view
