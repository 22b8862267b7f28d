#include "content/SideSceneKit.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"

namespace fy::sidescenekit {

GameObject& Node(World& w, std::string name, Vec3 position, Transform* parent, Vec3 angles) {
  GameObject& g = w.CreateGameObject(std::move(name), parent);
  g.transform().SetLocalPosition(position);
  g.transform().SetLocalEulerAngles(angles);
  return g;
}

GameObject& Shape(World& w, std::string name, PrimitiveShape shape, std::shared_ptr<Material> material, Vec3 position,
                  Vec3 scale, Transform* parent, Vec3 angles) {
  GameObject& g = Node(w, std::move(name), position, parent, angles);
  g.transform().SetLocalScale(scale);
  g.AddComponent<MeshRenderer>(shape).SetSharedMaterial(std::move(material));
  return g;
}

GameObject& StaticBox(World& w, std::string name, std::shared_ptr<Material> material, Vec3 position, Vec3 size,
                      Transform* parent, Vec3 angles) {
  GameObject& g = Shape(w, std::move(name), PrimitiveShape::Cube, std::move(material), position, size, parent, angles);
  g.AddComponent<BoxCollider>();
  return g;
}

GameObject& WithModel(GameObject& g, const char* name) {
  if (MeshRenderer* r = g.GetComponent<MeshRenderer>()) r->mesh = name;
  return g;
}

GameObject& MainCamera(World& w, Vec3 position, Vec3 lookAt) {
  GameObject& g = Node(w, "Main Camera", position);
  g.tag = "MainCamera";
  g.AddComponent<Camera>();
  g.transform().LookAt(lookAt);
  return g;
}

}  // namespace fy::sidescenekit
