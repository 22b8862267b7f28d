#pragma once
#include <string>

namespace fy {

class SideSceneExit;
class World;

/// In a window, gives a side scene a header: its title and a one-line hint across the top,
/// and a back button at the top left that (like Escape) loads the main scene. Headless
/// runs get nothing. Returns the exit component, or null headless.
SideSceneExit* AddSideSceneHeader(World& w, const std::string& title, const std::string& hint);

}  // namespace fy
