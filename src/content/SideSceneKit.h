#pragma once
#include <memory>
#include <string>

#include "content/BuilderKit.h"
#include "platform/core/Math.h"

namespace fy {

class GameObject;
class Material;
class Transform;
class World;

/// Builders of the side scenes' content on top of the builder kit. Positions are local to
/// `parent` (world ones for roots).
namespace sidescenekit {

/// A drawn box with a solid box collider that never moves (ground, walls, models).
GameObject& StaticBox(World& w, std::string name, Transform* parent, Vec3 position, Vec3 size,
                      std::shared_ptr<Material> material, Vec3 angles = Vec3(0));
/// Drawn-only ground round `centre`, its top a little under y = `top`, wide enough to reach
/// the horizon from wherever the camera looks (the fog hides its edge). No collider.
GameObject& FarGround(World& w, std::string name, Vec3 centre, float top, Color color);
/// The main camera at `position` looking at `lookAt`.
GameObject& MainCamera(World& w, Vec3 position, Vec3 lookAt);

}  // namespace sidescenekit
}  // namespace fy
