/*
 * Builds scene objects in layers: Node makes a placed object, Shape adds a scale and a renderer to
 * it, and WithModel or DrawModel name the mesh that a renderer draws. The clip makers stand apart
 * and return shared, read-only clips.
 */
#include "content/BuilderKit.h"

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

namespace fy::kit {

GameObject& Node(World& w, std::string name, Transform* parent, Vec3 position, Vec3 angles) {
  GameObject& g = w.CreateGameObject(std::move(name), parent);
  g.transform().SetLocalPosition(position);
  g.transform().SetLocalEulerAngles(angles);
  return g;
}

GameObject& Shape(World& w, std::string name, Transform* parent, PrimitiveShape shape, Vec3 position, Vec3 scale,
                  std::shared_ptr<Material> material, Vec3 angles) {
  GameObject& g = Node(w, std::move(name), parent, position, angles);
  g.transform().SetLocalScale(scale);
  g.AddComponent<MeshRenderer>(shape).SetSharedMaterial(std::move(material));
  return g;
}

GameObject& Shape(World& w, std::string name, Transform* parent, PrimitiveShape shape, Vec3 position, Vec3 scale,
                  Color color) {
  // Made in its own statement because the next one moves `name` away; within a single call the
  // order of the two would be unspecified.
  std::shared_ptr<Material> material = MakeMaterial(name, color);
  return Shape(w, std::move(name), parent, shape, position, scale, std::move(material));
}

GameObject& WithModel(GameObject& g, const char* name) {
  // An object without a MeshRenderer comes back unchanged.
  if (MeshRenderer* r = g.GetComponent<MeshRenderer>()) r->mesh = name;
  return g;
}

MeshRenderer& DrawModel(GameObject& g, const char* name, const Bounds& bounds, std::shared_ptr<Material> paint) {
  auto& drawn = g.AddComponent<MeshRenderer>(PrimitiveShape::Mesh);
  drawn.mesh = name;
  drawn.SetLocalBounds(bounds);
  // Without paint the renderer keeps the material it was created with.
  if (paint) drawn.SetSharedMaterial(std::move(paint));
  return drawn;
}

std::shared_ptr<const AnimationClip> MoveClip(std::string name, Vec3 from, Vec3 to, float seconds) {
  auto clip = std::make_shared<AnimationClip>(std::move(name), seconds);
  // Two keys, at 0 and at `seconds`, so the clip's length and the arrival time agree.
  clip->AddPosition("", 0, from).AddPosition("", seconds, to);
  return clip;
}

std::shared_ptr<const AnimationClip> HoldClip(std::string name) {
  return std::make_shared<AnimationClip>(std::move(name));
}

}  // namespace fy::kit
