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

struct Palette {
  std::shared_ptr<Material> concrete = MakeMaterial("BridgeConcrete", Color{0.66f, 0.64f, 0.6f, 1});
  std::shared_ptr<Material> steel = MakeMaterial("BridgeSteel", Color{0.72f, 0.22f, 0.16f, 1});
  std::shared_ptr<Material> rail = MakeMaterial("BridgeRail", Color{0.95f, 0.8f, 0.2f, 1});
};

// A road strip that is drawn flat and runs right across the water inside its span.
bool CrossesWater(const MeshRenderer& r, const CanalCrossings& c) {
  if (!r.mesh.empty() || r.shape != PrimitiveShape::Cube) return false;
  if (r.gameObject().name.find("Road") == std::string::npos) return false;
  const Bounds b = r.bounds();
  return b.extents.y < 0.05f && b.min().x < c.west && b.max().x > c.east && b.center.z > c.south &&
         b.center.z < c.north;
}

// One leaf: a deck of the road's own surface hinged at the bank, railings along both edges.
Transform& Leaf(World& w, const Palette& p, Transform& bridge, const std::shared_ptr<Material>& surface, float hingeX,
                float length, float width, float toward) {
  GameObject& hinge = Node(w, toward > 0 ? "LeafWest" : "LeafEast", &bridge, Vec3(hingeX, 0.02f, 0));
  Transform& h = hinge.transform();
  Shape(w, "Deck", &h, PrimitiveShape::Cube, Vec3(toward * 0.5f * length, 0, 0), Vec3(length, 0.1f, width), surface);
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * (0.5f * width - 0.06f);
    Shape(w, "Rail", &h, PrimitiveShape::Cube, Vec3(toward * 0.5f * length, 0.95f, z), Vec3(length, 0.08f, 0.08f),
          p.rail);
    for (float f : {0.05f, 0.5f, 0.95f})
      Shape(w, "Post", &h, PrimitiveShape::Cube, Vec3(toward * f * length, 0.5f, z), Vec3(0.07f, 0.9f, 0.07f), p.rail);
  }
  return h;
}

// The bank's end of a bridge: the pit the leaf swings in and a portal of two posts and a beam.
void Abutment(World& w, const Palette& p, Transform& bridge, float x, float outward, float width) {
  Shape(w, "Pit", &bridge, PrimitiveShape::Cube, Vec3(x + outward * 0.7f, -0.12f, 0), Vec3(1.4f, 0.3f, width + 1),
        p.concrete);
  for (float side : {-1.0f, 1.0f})
    Shape(w, "Tower", &bridge, PrimitiveShape::Cube, Vec3(x + outward * 0.9f, 2, side * (0.5f * width + 0.4f)),
          Vec3(0.5f, 4, 0.5f), p.steel);
  Shape(w, "Beam", &bridge, PrimitiveShape::Cube, Vec3(x + outward * 0.9f, 4.1f, 0), Vec3(0.5f, 0.4f, width + 1.3f),
        p.steel);
}

void Bridge(World& w, const Palette& p, Transform& parent, const CanalCrossings& c, const MeshRenderer& road,
            Ref<Transform> ships) {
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
  auto& lift = bridge.AddComponent<LiftBridge>();
  lift.leaves = {&Leaf(w, p, t, surface, c.west, length, width, 1), &Leaf(w, p, t, surface, c.east, length, width, -1)};
  lift.signs = {1, -1};
  lift.ships = ships;
  Abutment(w, p, t, c.west, -1, width);
  Abutment(w, p, t, c.east, 1, width);
}

}  // namespace

void BuildCanalBridges(World& world, const CanalCrossings& canal, Ref<Transform> ships) {
  world.Build([&](World& w) {
    std::vector<MeshRenderer*> crossing;
    for (MeshRenderer* r : w.FindObjectsOfType<MeshRenderer>(true))
      if (CrossesWater(*r, canal)) crossing.push_back(r);
    if (crossing.empty()) return;
    const Palette p;
    GameObject& root = Node(w, "CanalBridges", nullptr, Vec3(0));
    for (MeshRenderer* road : crossing) {
      Bridge(w, p, root.transform(), canal, *road, ships);
      road->SetEnabled(false);  // drawn now by its two ends and the bridge
    }
  });
}

}  // namespace fy
