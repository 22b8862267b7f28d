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

GameObject& FarGround(World& w, std::string name, Vec3 centre, float top, Color color) {
  // Three kilometres a side: from any camera of ours its edge lies past the fog's far end
  // (and past the far clip plane), so the ground meets the sky's horizon colour.
  constexpr float kSide = 3000, kThick = 0.04f;
  return kit::Shape(w, std::move(name), nullptr, PrimitiveShape::Cube,
                    Vec3(centre.x, top - 0.02f - 0.5f * kThick, centre.z), Vec3(kSide, kThick, kSide), color);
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
