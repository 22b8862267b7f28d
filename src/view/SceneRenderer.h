#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Model.h"
#include "view/BillboardBatch.h"
#include "view/GlMesh.h"
#include "view/GlProgram.h"
#include "view/SceneLook.h"
#include "view/ShadowMap.h"

namespace fy {
class Camera;
class Renderer;
class World;
}  // namespace fy

namespace fy::view {

struct CameraMatrices;

/// What the renderer's last Draw sent to the driver (benchmarks and tests read it).
struct RenderStats {
  int draws = 0;          // draw calls, every pass
  int64_t triangles = 0;  // triangles of those draws
  int shadowDraws = 0;    // of the draws, those into the sun's depth maps
  int stillRedraws = 0;   // times the still casters' map was drawn since the renderer was made
};

/// Draws a world's 3D content from its main camera: every enabled MeshRenderer as its
/// named model (data/models/<mesh>.glb, fitted into the renderer's bounds) or else its
/// primitive shape, flat SpriteRenderers, and ParticleEffects while they play; under a sky,
/// a sun with soft shadows and a sky/ground ambient. Holds GL objects: make and destroy it
/// with the window's context current.
///
/// Models and their owners agree on names: a model node called "Paint..." takes the
/// renderer's first material colour, "Trim..." its second (when it has one), "Wheel..."
/// turns as its object rolls forward, "Scroll..." slides along +z like a belt's surface.
class SceneRenderer {
 public:
  explicit SceneRenderer(const SceneLook& look = {}, std::string modelFolder = "");
  /// Sun shadows on (maps of `mapSize` texels; 0 keeps the look's size, 2048 when it had
  /// none) or off, as the player's graphics setting says. Cheap when nothing changes: call
  /// it every frame.
  void SetShadows(bool on, int mapSize = 0);
  /// Draws the scene at this share (0.25..1) of the window's width and height and stretches
  /// it over the window (see QualityLook::renderScale). Cheap when nothing changes.
  void SetRenderScale(float scale);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears the framebuffer (`window` pixels wide and high) to the sky and draws the scene;
  /// with no camera only the clear happens.
  void Draw(World& world, Vec2 window);

  /// The object-id picture of what Draw would show: renders into an offscreen target of
  /// `pixels` and returns one entry per pixel (rows bottom to top): 0 for none, else 1 + the
  /// index in `*legend` of the renderer drawn there. With `only`, just the renderers it
  /// accepts are drawn (what an object would cover with nothing in front of it).
  std::vector<uint32_t> DrawObjectIds(World& world, Vec2 pixels, std::vector<const Renderer*>* legend,
                                      const std::function<bool(const Renderer&)>& only = {});

  /// The last Draw's counts.
  const RenderStats& stats() const { return stats_; }
  /// The shadow map's tiles a side, by which the moving casters' part of it is kept.
  static constexpr int kShadowTiles = 32;

 private:
  struct GpuPart {
    std::unique_ptr<GlMesh> mesh;
    int node = -1;
    int tint = 0;  // 0 own colours, 1 first material, 2 second material
    bool wheel = false;
    bool scroll = false;
    float wheelRadius = 0;  // model units
  };
  struct GpuModel {
    std::shared_ptr<const Model> model;
    std::vector<GpuPart> parts;
  };
  struct Item;
  struct CasterGroup;
  /// One renderer's shadow casters as the still-map bookkeeping knows them.
  struct Caster {
    uint64_t signature = 0;        // of its casters' poses last frame
    int still = 0;                 // frames it has stood as it stands
    uint64_t seen = 0;             // the shadow frame it was last among the casters
    int starts = 0;                // times it moved again or went after standing (capped)
    const GlMesh* kind = nullptr;  // its first mesh: casters of one model learn together
    bool inStill = false;          // drawn into the still map
  };
  /// True when a caster has stood long enough to join the still map: the longer, the more
  /// often it or its kind moved again after standing.
  bool Settled(const Caster& c) const;
  /// Counts a still caster starting to move or going, for it and its kind.
  void Restless(Caster& c);
  struct Spin {
    Vec3 last{0};
    float angle = 0;
    bool seen = false;
  };

  const GlMesh& ShapeMesh(int shape) const { return *shapes_[static_cast<size_t>(shape)]; }
  const GpuModel* ModelNamed(const std::string& name);
  void Collect(World& world, const Camera& cam, std::vector<Item>& opaque, std::vector<Item>& blended, bool advance);
  /// The sun's depth map: the casters that stand still come from the still map (drawn
  /// again only when one of them moves, goes, or the sun's view moves), the others are
  /// drawn over the copy of it, whose tiles they touched are restored the frame after.
  void DrawShadows(const std::vector<Item>& opaque, const Mat4& lightViewProjection);
  void DrawCasters(const std::vector<Item>& opaque, const CasterGroup& group);
  /// The opaque items' casters by renderer, with the map's tiles each covers; those off the
  /// map (culled by the sun's frustum) are left out.
  std::vector<CasterGroup> GroupCasters(const std::vector<Item>& opaque, const Mat4& lightViewProjection) const;
  /// Counts the frames each caster stood still; true when one in the still map moved or went.
  bool TrackCasters(const std::vector<Item>& opaque, const std::vector<CasterGroup>& groups);
  /// Draws the still map again from the casters settled now and copies it into the sampled one.
  void RedrawStill(const std::vector<Item>& opaque, const std::vector<CasterGroup>& groups,
                   const Mat4& lightViewProjection);
  /// Copies the still map back over the tiles in `now` and those the moving casters drew over last frame.
  void RestoreTiles(const std::array<uint32_t, kShadowTiles>& now);
  void Count(const GlMesh& mesh, bool shadowPass);
  /// Binds the picture this frame draws into (the window's, or a smaller one of ours below
  /// full render scale) and returns its size.
  Vec2 UseTarget(Vec2 window);
  void DropTarget();
  /// The steps of Draw after the shadow pass.
  void Clear(Vec2 pixels, Color background);
  void DrawSky(const CameraMatrices& m, const Vec3& horizon, Vec2 pixels);
  void UseLit(const CameraMatrices& m, const Camera& cam, const Vec3& horizon, const Mat4& lightViewProjection);
  void DrawItem(const Item& it);
  /// Culls the back faces of a closed mesh, and none of an open one.
  void CullFor(const Item& it);
  /// Draws both sides of everything from here on.
  void CullNone();
  void DrawSeeThrough(World& world, const Camera& cam, const CameraMatrices& m, std::vector<Item>& blended);

  SceneLook look_;
  /// The lit program for the current shadow setting.
  GlProgram& Lit() { return shadow_ ? litShadowed_ : lit_; }

  GlProgram lit_, litShadowed_, billboard_, depth_, sky_, ids_;
  std::array<std::unique_ptr<GlMesh>, 7> shapes_;  // by PrimitiveShape
  BillboardBatch particles_;
  std::unique_ptr<ShadowMap> shadow_;
  ModelLibrary library_;
  std::unordered_map<std::string, std::unique_ptr<GpuModel>> models_;  // null: no such model
  std::unordered_map<const void*, Spin> spins_;                        // rolling wheels by renderer
  GLuint skyVao_ = 0;
  Vec3 shadowCentre_{0};  // the ground circle the shadow map covers this frame
  float shadowRadius_ = 0;
  double lastTime_ = 0;
  float scroll_ = 0;
  int cull_ = -1;
  RenderStats stats_;
  float renderScale_ = 1;
  GLuint target_ = 0, targetColour_ = 0, targetDepth_ = 0;  // the scaled picture, when there is one
  Vec2 targetSize_{0};
  std::unordered_map<const Renderer*, Caster> casters_;
  std::unordered_map<const GlMesh*, int> restlessKinds_;  // starts of still casters, by kind
  uint64_t shadowFrame_ = 0;
  Mat4 lastLight_{0}, stillLight_{0};  // the sun's view last frame, and when the still map was drawn
  bool stillValid_ = false;
  int sinceStill_ = 0;  // frames since the still map was drawn
  std::array<uint32_t, kShadowTiles>
      drawnOver_{};  // per tile row, the tiles moving casters covered last frame  // the face culling last set: -1
                     // unknown, 0 none, 1 back faces, 2 back faces of a mirrored model
};

}  // namespace fy::view
