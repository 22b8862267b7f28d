/*
 * Adds two pieces to the builder kit: a cube shape that also collides, and a camera object
 * carrying the main camera's tag. Both return the new object for further setup.
 */
#include "content/SideSceneKit.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"

namespace fy::sidescenekit {

GameObject& StaticBox(World& w, std::string name, Transform* parent, Vec3 position, Vec3 size,
                      std::shared_ptr<Material> material, Vec3 angles) {
  GameObject& g =
      kit::Shape(w, std::move(name), parent, PrimitiveShape::Cube, position, size, std::move(material), angles);
  g.AddComponent<BoxCollider>();
  return g;
}

GameObject& MainCamera(World& w, Vec3 position, Vec3 lookAt) {
  GameObject& g = kit::Node(w, "Main Camera", nullptr, position);
  g.tag = "MainCamera";
  g.AddComponent<Camera>();
  // Comes after placement, because the direction depends on where the camera stands.
  g.transform().LookAt(lookAt);
  return g;
}

}  // namespace fy::sidescenekit
