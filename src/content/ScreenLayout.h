#pragma once

namespace fy {

struct MainScene;

/// The main scene's landscape layout: on a screen wider than high the counter and level
/// sit together at the top left, the upgrade panels at the right side, the merge and
/// max-speed buttons in the bottom corners and the tutorial's screen hints at the left.
/// An OrientationLayout on the canvas switches between it and the portrait layout, and on a
/// portrait screen too narrow for the panels' three columns, to their rows.
void AddLandscapeLayout(const MainScene& scene);

}  // namespace fy
