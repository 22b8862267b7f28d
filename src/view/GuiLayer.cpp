/*
 * Owns the ImGui context, its fonts and its OpenGL renderer for a view that only fills draw lists.
 * A frame runs from BeginFrame, through drawing into backList or frontList, to Render, which
 * submits what was queued.
 */
#include "view/GuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cfloat>
#include <filesystem>

#include "platform/core/Assert.h"
#include "view/GlProgram.h"

namespace fy::view {

namespace {

// Debian's fonts-dejavu-core; ImGui's own pixel font stands in when none is there.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Rasterised sizes in pixels; text is scaled from the nearest larger one.
constexpr float kFontSizes[] = {18, 36, 72};

}  // namespace

GuiLayer::GuiLayer() {
  FY_ASSERT(ImGui::GetCurrentContext() == nullptr,
            "only one GuiLayer may live at a time: destroy the old window first");
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  io.LogFilename = nullptr;

  const char* file = nullptr;
  for (const char* f : kFontFiles) {
    std::error_code ec;
    // The error_code overload reports a file system error as false instead of throwing, so the
    // search just moves on.
    if (std::filesystem::is_regular_file(f, ec)) {
      file = f;
      break;
    }
  }
  if (file) {
    for (float size : kFontSizes) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      // Sizes load in ascending order, which FontFor relies on.
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(file, size, &cfg)) fonts_.push_back(font);
    }
  }
  if (fonts_.empty()) fonts_.push_back(io.Fonts->AddFontDefault());

  const bool ok = ImGui_ImplOpenGL3_Init(GlslVersion());
  FY_ASSERT(ok, "the ImGui OpenGL 3 renderer did not start: a GL 3.3 core context must be current");
}

GuiLayer::~GuiLayer() {
  // The renderer keeps its state in the ImGui context, so it must shut down before that context is
  // destroyed.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

void GuiLayer::BeginFrame(Vec2 pixels, double deltaSeconds) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(pixels.x, pixels.y);
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step after the first frame, so a zero or negative delta becomes
  // a sixtieth of a second.
  io.DeltaTime = deltaSeconds > 0 ? static_cast<float>(deltaSeconds) : 1.0f / 60.0f;
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // presses are routed by the view, not by ImGui
  ImGui::NewFrame();
}

void GuiLayer::Render() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList* GuiLayer::backList() const { return ImGui::GetBackgroundDrawList(); }
ImDrawList* GuiLayer::frontList() const { return ImGui::GetForegroundDrawList(); }

// Takes the first font of at least 85% of the wanted size, allowing slight enlargement. Of 18, 36
// and 72, a 20 pixel text needs 17 and gets 18; 22 needs 18.7 and gets 36; 100 needs 85 and falls
// back to 72. The constructor leaves at least one font, so back() is valid.
ImFont* GuiLayer::FontFor(float pixels) const {
  for (ImFont* f : fonts_)
    if (f->FontSize >= pixels * 0.85f) return f;
  return fonts_.back();
}

}  // namespace fy::view
