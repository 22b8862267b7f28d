/*
 * Builds scene objects in layers: Node creates and places an object, Shape adds a scale and a
 * renderer with its material, and WithModel changes the mesh that renderer draws. SwayingCoin goes
 * through all three and adds an animated swing, while DrawModel serves objects that have no
 * renderer yet. The world creates the objects and callers get references to them; clips are handed
 * out as shared pointers.
 */
#include "content/BuilderKit.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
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
  // Made ahead of the call below, which moves the name away: arguments have no fixed evaluation
  // order, so a material built inside that call could read an emptied name.
  std::shared_ptr<Material> material = MakeMaterial(name, color);
  return Shape(w, std::move(name), parent, shape, position, scale, std::move(material));
}

// Changes nothing when the object has no renderer, so one must be added first.
GameObject& WithModel(GameObject& g, const char* name) {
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
  clip->AddPosition("", 0, from).AddPosition("", seconds, to);
  return clip;
}

std::shared_ptr<const AnimationClip> HoldClip(std::string name) {
  // No keys are added, so there is nothing in the clip that could move the object.
  return std::make_shared<AnimationClip>(std::move(name));
}

GameObject& SwayingCoin(World& w, Transform* parent, Vec3 position, float size) {
  GameObject& coin = Shape(w, "Coin", parent, PrimitiveShape::Cylinder, position, Vec3(size, size * 0.5f, size * 0.16f),
                           MakeMaterial("Coin", Color{0.98f, 0.76f, 0.16f, 1}));
  WithModel(coin, "coin");
  // It swings to and fro about its upright axis rather than spinning round, so that its face
  // never turns edge-on to the camera.
  constexpr float kSwingSeconds = 2.4f, kSwingDegrees = 45;
  auto swing = std::make_shared<AnimationClip>("Swing", kSwingSeconds, true);
  // The keys are -45 degrees at 0 s, +45 at 1.2 s and -45 again at 2.4 s; the last repeats the
  // first, so the swing starts over without a jump.
  swing->AddEuler("", 0, Vec3(0, -kSwingDegrees, 0));
  swing->AddEuler("", kSwingSeconds * 0.5f, Vec3(0, kSwingDegrees, 0));
  swing->AddEuler("", kSwingSeconds, Vec3(0, -kSwingDegrees, 0));
  auto& animator = coin.AddComponent<Animator>();
  animator.AddState("Swing", swing);
  // Must be the same name as the state added above.
  animator.defaultState = "Swing";
  return coin;
}

}  // namespace fy::kit
