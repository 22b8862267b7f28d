#include "view/GameWindow.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "view/GuiLayer.h"
#include "view/InputBridge.h"
#include "view/SaveBanner.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"
#include "view/WebHost.h"
#include "view/WidgetPainter.h"

namespace fy::view {

#if defined(__SANITIZE_ADDRESS__)
#define FY_VIEW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FY_VIEW_LEAK_CHECKED 1
#endif
#endif

namespace {

constexpr int kMaxFramesPerSecond = 60;

#ifdef __EMSCRIPTEN__
std::vector<std::string> LoadedLibraries() { return {}; }  // one module: nothing is loaded later
#else
int CollectName(dl_phdr_info* info, size_t, void* out) {
  if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
  return 0;
}

std::vector<std::string> LoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(CollectName, &names);
  return names;
}
#endif

// Under the leak checker only: SDL and the GL dispatch libraries unload the GL driver on
// the way out, and a driver unmapped before the leak check takes the roots of its own
// caches with it, so they read as leaks of ours. Marking what the window loaded as
// never-unloaded keeps those roots; the memory goes back with the process either way.
void PinLibrariesLoadedSince([[maybe_unused]] const std::vector<std::string>& before) {
#if defined(FY_VIEW_LEAK_CHECKED)
  for (const std::string& name : LoadedLibraries()) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // handle kept for good
  }
#endif
}

}  // namespace

// What a run keeps between its frames.
struct RunState {
  RunState(World& w, const RunOptions& o)
      : world(w),
        options(o),
        settings(o.settings ? *o.settings : defaults),
        hooks(o.hooks),
        ticksPerSecond(static_cast<double>(SDL_GetPerformanceFrequency())),
        previousStart(SDL_GetPerformanceCounter()) {}
  World& world;
  RunOptions options;
  WindowSettings defaults;
  WindowSettings& settings;
  WindowHooks hooks;
  std::unique_ptr<WindowControls> input;
  double ticksPerSecond;
  uint64_t previousStart;
  int frame = 0;
  AutoQuality autoQuality;
  Quality chosen = settings.quality;  // the level the settings asked for last frame
};

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // GL users, made after the context and destroyed before it.
  std::unique_ptr<GuiLayer> gui;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<WidgetPainter> painter;
  std::unique_ptr<RunState> run;
  bool resetRequested = false;
  bool failed = false;

  ~Impl() {
    run.reset();
    painter.reset();
    renderer.reset();
    gui.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  Vec2 windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  Vec2 drawableSize() const {
#ifdef __EMSCRIPTEN__
    return CanvasPixels();  // the canvas at the render scale, not SDL's idea of it
#else
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
#endif
  }
  /// Ends the run: the save is flushed. False: the run failed.
  bool End(bool ok) {
    run->world.store().Flush();
    FrameShown(run->world.store());  // the last commits persisted too
    RunEnded();
    run.reset();
    failed = !ok;
    return false;
  }
};

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string* problem) {
  const auto fail = [&](const std::string& what) {
    if (problem) *problem = "cannot open the game window: " + what + " (" + SDL_GetError() + ")";
    return nullptr;
  };
  // Touches and the mouse are told apart by the view itself: no synthesised copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (problem) *problem = std::string("cannot open the game window: no video device (") + SDL_GetError() + ")";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  const std::vector<std::string> loadedBefore = LoadedLibraries();
#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
#ifdef __APPLE__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  const auto create = [&](int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.width), std::max(1, options.height),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context || !impl->window) return;
    SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
  };
  // Smooth edges where the driver offers them and the settings ask; without, the plain
  // framebuffer. Never under the leak checker: Mesa's software driver leaks a multisampled
  // surface's buffers when the context goes, which would read as a leak of ours.
#if defined(FY_VIEW_LEAK_CHECKED)
  const int samples = 0;
#else
  const int samples = options.multisampling;
#endif
  if (samples > 0) create(samples);
  if (!impl->context) create(0);
  if (!impl->window) return fail("no window");
  if (!impl->context) return fail("no OpenGL 3.3 core context");
  if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0) return fail("the OpenGL context cannot be made current");
  SetSwapInterval(1);  // vsync where the driver has it; the frame cap below still holds
  PinLibrariesLoadedSince(loadedBefore);
  WatchCanvas();

  impl->gui = std::make_unique<GuiLayer>();
  impl->renderer = std::make_unique<SceneRenderer>(options.look);
  impl->painter = std::make_unique<WidgetPainter>(*impl->gui);
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

Vec2 GameWindow::drawableSize() const { return impl_->drawableSize(); }
bool GameWindow::resetRequested() const { return impl_->resetRequested; }

const PaintStats& GameWindow::lastPaintStats() const { return impl_->painter->stats(); }
const RenderStats& GameWindow::lastRenderStats() const { return impl_->renderer->stats(); }

int GameWindow::samples() const {
  int n = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &n);
  return std::max(1, n);
}

bool GameWindow::failed() const { return impl_->failed; }

bool GameWindow::Run(World& world, const RunOptions& options, std::string* problem) {
  Begin(world, options);
  while (Frame(problem)) {
  }
  return !impl_->failed;
}

void GameWindow::Begin(World& world, const RunOptions& options) {
  Impl& im = *impl_;
  world.MakeCurrent();
  im.resetRequested = false;
  im.failed = false;
  im.run = std::make_unique<RunState>(world, options);
  RunState& r = *im.run;
  if (!r.hooks.setFullscreen) {
    r.hooks.setFullscreen = [&im](bool on) {
      SDL_SetWindowFullscreen(im.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    };
  }
  if (r.settings.fullscreen) r.hooks.setFullscreen(true);
  r.input = std::make_unique<WindowControls>(world, r.settings, options.settingsPath, r.hooks);
  SetSwapInterval(options.uncapped ? 0 : 1);
}

bool GameWindow::Frame(std::string* problem) {
  Impl& im = *impl_;
  FY_ASSERT(im.run, "GameWindow::Frame needs a run: call Begin first (and again after Frame returned false)");
  RunState& r = *im.run;
  World& world = r.world;
  const RunOptions& options = r.options;
  WindowControls& input = *r.input;
  if (options.frames > 0 && r.frame >= options.frames) return im.End(true);
  const int frame = r.frame++;
  const uint64_t start = SDL_GetPerformanceCounter();
  // The first frame has no previous one to measure from: it counts as one nominal frame.
  const double delta = options.fixedDelta > 0 ? options.fixedDelta
                       : frame == 0           ? 1.0 / kMaxFramesPerSecond
                                              : static_cast<double>(start - r.previousStart) / r.ticksPerSecond;
  r.previousStart = start;

  Vec2 points = im.windowSize(), pixels = im.drawableSize();
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.FocusLost();  // pauses and commits: an alt-tab away from a kill loses nothing
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        points = im.windowSize();
        pixels = im.drawableSize();
      }
    } else {
      if (e.type == SDL_FINGERUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYDOWN) PlayerPressed();
      input.Handle(e, points, UiScreenFor(pixels));
    }
  }
  if (quit || input.quitRequested()) return im.End(true);
  if (input.resetRequested()) {
    im.resetRequested = true;
    return im.End(true);
  }

  world.SetScreenSize(UiScreenFor(pixels));
  input.EndEvents();
  if (!input.paused()) {
    if (options.beforeFrame) options.beforeFrame(world);
    input.Frame(delta);
  }
  if (options.afterFrame) options.afterFrame(world, input.paused());
  input.Layout(world.screenSize());

  if (options.settings) {  // the pause menu's choice
    // Choosing auto again in the menu measures again.
    if (r.settings.quality != r.chosen && r.settings.quality == Quality::Auto) r.autoQuality = AutoQuality();
    r.chosen = r.settings.quality;
    const QualityLook q = LookOf(r.chosen == Quality::Auto ? r.autoQuality.level() : r.chosen);
    im.renderer->SetShadows(r.settings.shadows && q.shadows, q.shadowMapSize);
    im.renderer->SetRenderScale(q.renderScale);
  }
  im.renderer->Draw(world, pixels);
  im.gui->BeginFrame(pixels, delta);
  im.painter->Paint(world, pixels);
  input.buttons().Paint(*im.gui, pixels, world.screenSize());
  DrawSaveBanner(world.store(), pixels, world.time().realTime);
  im.gui->Render();
  if (!options.screenshotPath.empty() && frame + 1 == options.frames) {
    if (!SaveScreenshot(options.screenshotPath, static_cast<int>(pixels.x), static_cast<int>(pixels.y), problem))
      return im.End(false);
  }
  SDL_GL_SwapWindow(im.window);
  // A run that ends in a picture keeps auto at its first level (high): the picture must not
  // depend on the machine's speed.
  const bool timing = options.settings && options.screenshotPath.empty() && r.chosen == Quality::Auto &&
                      !r.autoQuality.chosen() && !input.paused();
  // An offscreen or software driver may not have drawn the frame yet: auto quality times
  // what it really costs.
  if (options.finishEachFrame || timing) glFinish();
  if (timing) r.autoQuality.Frame(static_cast<double>(SDL_GetPerformanceCounter() - start) / r.ticksPerSecond);
  FrameShown(world.store());
  if (options.uncapped || BrowserPacesFrames()) return true;

  const int target = world.time().targetFrameRate;
  const int fps = target > 0 ? std::min(target, kMaxFramesPerSecond) : kMaxFramesPerSecond;
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / r.ticksPerSecond;
  const double rest = 1.0 / fps - spent;
  if (rest > 0) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
  return true;
}

}  // namespace fy::view
