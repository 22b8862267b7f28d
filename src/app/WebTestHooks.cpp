// A hook the browser tests call to find where to touch: the screen point of a scene object
// or a widget, the same point a scripted tap of the headless sim uses. Built everywhere; on
// the web it is exported (EXPORTED_FUNCTIONS) and called through ccall.
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

#if !FY_ENGINE_ONLY
#include "sim/SimScript.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define FY_WEB_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define FY_WEB_EXPORT
#endif

namespace {

// Widgets have a rect on the screen; scene objects project through the main camera. False
// when the object is missing, inactive or not on the screen.
bool TapPointOf(fy::World& world, const char* path, fy::Vec2& at) {
  fy::GameObject* obj = world.FindByPath(path);
  if (!obj || !obj->activeInHierarchy()) return false;
  const fy::Vec2 size = world.screenSize();
  if (obj->GetComponent<fy::RectTransform>()) {
    at = fy::RectTransform::ScreenRectOf(*obj).center();
    return at.x >= 0 && at.x <= size.x && at.y >= 0 && at.y <= size.y;
  }
#if FY_ENGINE_ONLY
  return false;
#else
  return fy::ScreenPointOf(world, path, at);
#endif
}

}  // namespace

/// JSON {"ok":bool,"x":..,"y":..,"w":..,"h":..}: where a tap on `path` lands, in the world's
/// screen (origin bottom left, w x h pixels); ok is false while it cannot be tapped.
extern "C" FY_WEB_EXPORT const char* fy_web_screen_point(const char* path) {
  static char json[160];
  fy::World* world = fy::World::currentOrNull();
  fy::Vec2 at(0, 0), size(0, 0);
  bool ok = false;
  if (world && path) {
    size = world->screenSize();
    ok = TapPointOf(*world, path, at);
  }
  std::snprintf(json, sizeof json, "{\"ok\":%s,\"x\":%.2f,\"y\":%.2f,\"w\":%.0f,\"h\":%.0f}", ok ? "true" : "false",
                static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(size.x),
                static_cast<double>(size.y));
  return json;
}
