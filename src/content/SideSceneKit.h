#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

class GameObject;
class Material;
class Transform;
class World;

/// Small builders shared by the side scenes' content: named objects, drawn shapes and
/// static blocks. Positions are local to `parent` (world ones for roots).
namespace sidescenekit {

/// An empty object at `position` with Euler `angles` (degrees).
GameObject& Node(World& w, std::string name, Vec3 position, Transform* parent = nullptr, Vec3 angles = Vec3(0));
/// An object that draws `shape` with `material`, scaled to `scale`.
GameObject& Shape(World& w, std::string name, PrimitiveShape shape, std::shared_ptr<Material> material, Vec3 position,
                  Vec3 scale, Transform* parent = nullptr, Vec3 angles = Vec3(0));
/// A drawn box with a solid box collider that never moves (ground, walls, models).
GameObject& StaticBox(World& w, std::string name, std::shared_ptr<Material> material, Vec3 position, Vec3 size,
                      Transform* parent = nullptr, Vec3 angles = Vec3(0));
/// Gives `g`'s renderer the model `name` (data/models/<name>.glb), drawn fitted into the
/// renderer's shape bounds; bounds, colliders and the rest stay as they are. Returns `g`.
GameObject& WithModel(GameObject& g, const char* name);
/// The main camera at `position` looking at `lookAt`.
GameObject& MainCamera(World& w, Vec3 position, Vec3 lookAt);

}  // namespace sidescenekit
}  // namespace fy
