#pragma once

namespace fy::view {

/// How SceneRenderer lights the scene.
struct SceneLook {
  /// Sun shadows from a depth map of this many texels a side; 0 turns shadows off (the
  /// cheap choice on software rendering, where the shadow pass dominates the frame).
  int shadowMapSize = 2048;
  /// Distance fog towards the horizon colour.
  bool fog = true;
  /// Skips drawing that cannot change the picture: the back faces of closed meshes, the
  /// sky where no view ray rises. Off draws all of it (tests compare the two).
  bool shortcuts = true;
  /// Keeps the shadows of what stands still in a map of their own, drawn again only when one
  /// of them moves; off draws every caster every frame (tests compare the two).
  bool cachedShadows = true;
};

}  // namespace fy::view
