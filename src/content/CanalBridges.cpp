#include "content/CanalBridges.h"

#include <memory>
#include <string>
#include <vector>

#include "content/BuilderKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shipyard/LiftBridge.h"

namespace fy {

namespace {

using kit::Node;
using kit::Shape;
using kit::WithModel;

// A road strip that is drawn flat and runs right across the water inside its span.
bool CrossesWater(const MeshRenderer& r, const CanalCrossings& c) {
  if (!r.mesh.empty() || r.shape != PrimitiveShape::Cube) return false;
  if (r.gameObject().name.find("Road") == std::string::npos) return false;
  const Bounds b = r.bounds();
  return b.extents.y < 0.05f && b.min().x < c.west && b.max().x > c.east && b.center.z > c.south &&
         b.center.z < c.north;
}

// One leaf, hinged at the bank: its deck (level with the road) and railings.
Transform& Leaf(World& w, Transform& bridge, const std::shared_ptr<Material>& plain, float hingeX, float length,
                float width, float toward) {
  GameObject& hinge = Node(w, toward > 0 ? "LeafWest" : "LeafEast", &bridge, Vec3(hingeX, 0.02f, 0));
  WithModel(Shape(w, "Leaf", &hinge.transform(), PrimitiveShape::Cube, Vec3(toward * 0.5f * length, 0.41f, 0),
                  Vec3(length, 1, width), plain, Vec3(0, toward > 0 ? 0.0f : 180.0f, 0)),
            "bridge_leaf");
  return hinge.transform();
}

// The bank's end of a bridge: the pit the leaf swings in and a portal over the road.
void Portal(World& w, Transform& bridge, const std::shared_ptr<Material>& plain, float x, float outward, float width) {
  WithModel(Shape(w, "Portal", &bridge, PrimitiveShape::Cube, Vec3(x + outward * 0.7f, 2.015f, 0),
                  Vec3(1.4f, 4.57f, width + 1.3f), plain, Vec3(0, outward > 0 ? 0.0f : 180.0f, 0)),
            "bridge_portal");
}

void Bridge(World& w, Transform& parent, const CanalCrossings& c, const MeshRenderer& road, Ref<Transform> ships) {
  const Bounds b = road.bounds();
  const std::shared_ptr<Material> surface = road.sharedMaterials().empty() ? nullptr : road.sharedMaterials()[0];
  const float width = 2 * b.extents.z, y = b.center.y;
  // What is left of the strip on either bank.
  const float westEnd = b.min().x, eastEnd = b.max().x;
  Shape(w, road.gameObject().name + "West", &parent, PrimitiveShape::Cube,
        Vec3(0.5f * (westEnd + c.west), y, b.center.z), Vec3(c.west - westEnd, 2 * b.extents.y, width), surface);
  Shape(w, road.gameObject().name + "East", &parent, PrimitiveShape::Cube,
        Vec3(0.5f * (c.east + eastEnd), y, b.center.z), Vec3(eastEnd - c.east, 2 * b.extents.y, width), surface);

  GameObject& bridge = Node(w, "LiftBridge", &parent, Vec3(0, 0, b.center.z));
  Transform& t = bridge.transform();
  const float length = 0.5f * (c.east - c.west);
  // The models carry their own colours: a plain white material for all of them.
  const std::shared_ptr<Material> plain = MakeMaterial("Bridge", Color::White());
  auto& lift = bridge.AddComponent<LiftBridge>();
  lift.leaves = {&Leaf(w, t, plain, c.west, length, width, 1), &Leaf(w, t, plain, c.east, length, width, -1)};
  lift.signs = {1, -1};
  lift.ships = ships;
  // Open before the longest hull (16 m) reaches the road, yet shut while a ship lies at the
  // berth 12 m off: a quick swing makes up for the short reach.
  lift.reach = 11.5f;
  lift.degreesPerSecond = 150;
  Portal(w, t, plain, c.west, -1, width);
  Portal(w, t, plain, c.east, 1, width);
}

}  // namespace

void BuildCanalBridges(World& world, const CanalCrossings& canal, Ref<Transform> ships) {
  world.Build([&](World& w) {
    std::vector<MeshRenderer*> crossing;
    for (MeshRenderer* r : w.FindObjectsOfType<MeshRenderer>(true))
      if (CrossesWater(*r, canal)) crossing.push_back(r);
    if (crossing.empty()) return;
    GameObject& root = Node(w, "CanalBridges", nullptr, Vec3(0));
    for (MeshRenderer* road : crossing) {
      Bridge(w, root.transform(), canal, *road, ships);
      road->SetEnabled(false);  // drawn now by its two ends and the bridge
    }
  });
}

}  // namespace fy
