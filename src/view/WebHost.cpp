#include "view/WebHost.h"

#include <SDL.h>

#include <utility>

#include "platform/store/KeyValueStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace fy::view {

namespace {

struct Probes {
  std::function<double()> coins;
  std::function<std::string()> stateJson;
};

Probes& probes() {
  static Probes p;
  return p;
}

}  // namespace

void SetStateProbes(std::function<double()> coins, std::function<std::string()> stateJson) {
  probes() = {std::move(coins), std::move(stateJson)};
}

#ifndef __EMSCRIPTEN__

void RunFrameLoop(const std::function<bool()>& frame) {
  while (frame()) {
  }
}
bool BrowserPacesFrames() { return false; }
void SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }
std::string PlatformSavePath() { return KeyValueStore::DefaultPath(); }
Vec2 CanvasPixels() { return {}; }
void WatchCanvas() {}
void PlayerPressed() {}
void FrameShown(KeyValueStore&) {}
void RunEnded() {}
const std::string& PersistProblem() {
  static const std::string none;
  return none;
}

#else

namespace {

// Seconds without a new storage error after a persist request before the banner's
// storage problem is taken as solved (the page reports failures only).
constexpr double kPersistQuietSeconds = 2.0;

struct Host {
  std::function<bool()> frame;
  KeyValueStore* store = nullptr;  // the running world's save, null between runs
  uint64_t commitsSeen = 0;
  bool firstFrameTold = false;
  std::string persistProblem;
  bool soundUnlocked = false;  // the player has pressed something: sound may play
  bool hidden = false;
  double persistRequestedAt = -1;  // emscripten_get_now() ms of a request since the problem
};

Host& host() {
  static Host h;
  return h;
}

// clang-format off
EM_JS(void, fy_js_persist, (), {
  if (Module['fyPersist']) Module['fyPersist']();
});
EM_JS(void, fy_js_first_frame, (), {
  if (Module['fyFirstFrame']) Module['fyFirstFrame']();
});
EM_JS(void, fy_js_sound_on, (int on), {
  var sdl = Module['SDL2'];
  if (!sdl || !sdl.audioContext) return;
  if (on && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  if (!on && sdl.audioContext.state === 'running') sdl.audioContext.suspend();
});
// clang-format on

void Persist() {
  Host& h = host();
  if (!h.persistProblem.empty() && h.persistRequestedAt < 0) h.persistRequestedAt = emscripten_get_now();
  fy_js_persist();
}

// Puts the last commits into the database file itself (the page persists files, and a
// write-ahead log beside the file would be one more file to keep in step) and persists.
void PersistCommits() {
  Host& h = host();
  if (!h.store || h.store->commitCount() == h.commitsSeen) return;
  h.commitsSeen = h.store->commitCount();
  h.store->Checkpoint();
  Persist();
}

void MainLoopFrame(void*) {
  Host& h = host();
  if (!h.frame || h.frame()) return;
  emscripten_cancel_main_loop();  // the game was quit: the page stays as it was
  h.frame = nullptr;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Host& h = host();
  h.hidden = e->hidden;
  if (h.hidden)
    fy_js_sound_on(0);  // muted while nobody sees the game
  else if (h.soundUnlocked)
    fy_js_sound_on(1);
  return EM_FALSE;
}

}  // namespace

void RunFrameLoop(const std::function<bool()>& frame) {
  host().frame = frame;
  // 0 fps: on the browser's animation frames. Not simulating an endless loop: main
  // returns and the runtime stays, driven by the browser.
  emscripten_set_main_loop_arg(MainLoopFrame, nullptr, 0, 0);
}

bool BrowserPacesFrames() { return true; }
void SetSwapInterval(int) {}  // requestAnimationFrame is the swap interval
std::string PlatformSavePath() { return "/save/save.db"; }

Vec2 CanvasPixels() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double ratio = emscripten_get_device_pixel_ratio();
  if (ratio > kMaxPixelRatio) ratio = kMaxPixelRatio;
  const int w = static_cast<int>(cssW * ratio + 0.5), h = static_cast<int>(cssH * ratio + 0.5);
  int haveW = 0, haveH = 0;
  emscripten_get_canvas_element_size("#canvas", &haveW, &haveH);
  // SDL sets the full device ratio on every resize of the page: put ours back.
  if (w > 0 && h > 0 && (w != haveW || h != haveH)) {
    emscripten_set_canvas_element_size("#canvas", w, h);
    haveW = w;
    haveH = h;
  }
  return {static_cast<float>(haveW), static_cast<float>(haveH)};
}

void PlayerPressed() {
  // Browsers let sound start only after a press has ended (a touch's end, a mouse button or
  // a key): SDL's own unlock listens to the touch's start, too early. So every release
  // tries again until the sound runs (a no-op once it does).
  Host& h = host();
  h.soundUnlocked = true;
  if (!h.hidden) fy_js_sound_on(1);
}

void WatchCanvas() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility); }

void FrameShown(KeyValueStore& store) {
  Host& h = host();
  if (h.store != &store) {
    h.store = &store;
    h.commitsSeen = 0;
  }
  PersistCommits();
  if (!h.firstFrameTold) {
    h.firstFrameTold = true;
    fy_js_first_frame();
  }
  if (h.persistRequestedAt >= 0 && emscripten_get_now() - h.persistRequestedAt > kPersistQuietSeconds * 1000) {
    h.persistProblem.clear();
    h.persistRequestedAt = -1;
  }
}

void RunEnded() { host().store = nullptr; }

const std::string& PersistProblem() { return host().persistProblem; }

#endif

}  // namespace fy::view

#ifdef __EMSCRIPTEN__
extern "C" {

/// The page is being hidden or closed: commit the save now and persist it.
EMSCRIPTEN_KEEPALIVE void fy_web_flush() {
  fy::view::Host& h = fy::view::host();
  if (h.store) {
    h.store->Flush();
    h.commitsSeen = h.store->commitCount();
    h.store->Checkpoint();
  }
  // Always handed to the page, changes or not: it may be the page's last chance to write
  // what an earlier persist left unwritten.
  fy::view::Persist();
}

/// The page could not persist the save (`message` says why): shown in the save banner;
/// play goes on from memory and the next commit tries again.
EMSCRIPTEN_KEEPALIVE void fy_web_storage_error(const char* message) {
  fy::view::Host& h = fy::view::host();
  h.persistProblem = message && message[0] ? message : "the browser's storage refused the save";
  h.persistRequestedAt = -1;
}

/// Coins on hand, for the page's tests.
EMSCRIPTEN_KEEPALIVE double fy_web_coins() {
  const auto& p = fy::view::probes();
  return p.coins ? p.coins() : 0;
}

/// A small JSON text of the game's state, for the page's tests; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* fy_web_state_json() {
  static std::string text;
  const auto& p = fy::view::probes();
  text = p.stateJson ? p.stateJson() : "{}";
  return text.c_str();
}
}
#endif
