#pragma once
#include <vector>

#include "app/AreaJumps.h"
#include "view/ScreenButtons.h"
#include "view/WindowControls.h"

namespace fy::app {

/// The window's row of area buttons: each shows an area (its price while locked, its stock
/// once bought) and a press flies the camera there. `areas` must outlive the hooks.
inline void HookAreaRow(view::WindowHooks& hooks, AreaJumps& areas) {
  hooks.gameButtons = [&areas](World& w, Vec2 screen, view::ScreenButtons& out) {
    std::vector<view::ScreenButtons::RowItem> row;
    for (const AreaJumps::Area& a : areas.Read(w)) row.push_back({a.name, a.price, a.stock, !a.bought, !a.available});
    out.AddBottomRow(screen, row, 0);
  };
  hooks.gamePress = [&areas](World& w, int id) { areas.Jump(w, id); };
}

}  // namespace fy::app
