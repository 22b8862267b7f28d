#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

class AnimationClip;
class GameObject;
class Material;
class Transform;
class World;

/// The small builders every scene builder uses: named objects, drawn shapes, models and
/// clips. Positions and angles are local to `parent` (world ones for roots, `parent` null).
namespace kit {

/// An empty object at `position` with Euler `angles` (degrees).
GameObject& Node(World& w, std::string name, Transform* parent, Vec3 position, Vec3 angles = Vec3(0));
/// An object that draws `shape` with `material`, scaled to `scale`.
GameObject& Shape(World& w, std::string name, Transform* parent, PrimitiveShape shape, Vec3 position, Vec3 scale,
                  std::shared_ptr<Material> material, Vec3 angles = Vec3(0));
/// The same with a material of its own in `color`, named after the object.
GameObject& Shape(World& w, std::string name, Transform* parent, PrimitiveShape shape, Vec3 position, Vec3 scale,
                  Color color);
/// Gives `g`'s renderer the model `name` (data/models/<name>.glb), drawn fitted into the
/// renderer's shape bounds; bounds, colliders and the rest stay as they are. Returns `g`.
GameObject& WithModel(GameObject& g, const char* name);
/// Makes an object that has no renderer of its own (a joint, a volume, a spawn point) draw
/// the model `name` fitted into `bounds` (its local space), tinted by `paint` when given.
/// A component, not an object: what is only looks adds nothing to the scene's objects.
MeshRenderer& DrawModel(GameObject& g, const char* name, const Bounds& bounds, std::shared_ptr<Material> paint = {});
/// An animation clip moving the animated object's local position from `from` to `to`.
std::shared_ptr<const AnimationClip> MoveClip(std::string name, Vec3 from, Vec3 to, float seconds);
/// An empty one-shot clip: a state that holds whatever pose the object has.
std::shared_ptr<const AnimationClip> HoldClip(std::string name);
/// A gold coin `size` across standing on its edge at `position`, swinging to and fro about
/// its upright axis: only a look, for a window's world (a price, a pay-out).
GameObject& SwayingCoin(World& w, Transform* parent, Vec3 position, float size);

}  // namespace kit
}  // namespace fy
