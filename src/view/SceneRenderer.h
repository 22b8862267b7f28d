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
  /// Sun shadows on (a map of the look's size; 2048 texels when the look had none) or off, as
  /// the player's graphics setting says. Cheap when nothing changes: call it every frame.
  void SetShadows(bool on);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears the framebuffer (`pixels` wide and high) to the sky and draws the scene; with
  /// no camera only the clear happens.
  void Draw(World& world, Vec2 pixels);

  /// The object-id picture of what Draw would show: renders into an offscreen target of
  /// `pixels` and returns one entry per pixel (rows bottom to top): 0 for none, else 1 + the
  /// index in `*legend` of the renderer drawn there. With `only`, just the renderers it
  /// accepts are drawn (what an object would cover with nothing in front of it).
  std::vector<uint32_t> DrawObjectIds(World& world, Vec2 pixels, std::vector<const Renderer*>* legend,
                                      const std::function<bool(const Renderer&)>& only = {});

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
  struct Spin {
    Vec3 last{0};
    float angle = 0;
    bool seen = false;
  };

  const GlMesh& ShapeMesh(int shape) const { return *shapes_[static_cast<size_t>(shape)]; }
  const GpuModel* ModelNamed(const std::string& name);
  void Collect(World& world, const Camera& cam, std::vector<Item>& opaque, std::vector<Item>& blended, bool advance);
  void DrawShadows(const std::vector<Item>& opaque, const Mat4& lightViewProjection);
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
  int cull_ = -1;  // the face culling last set: -1 unknown, 0 none, 1 back faces, 2 back faces of a mirrored model
};

}  // namespace fy::view
