/*
 * Makes objects tappable by giving them a ClickDetection, either on a new child with its own
 * trigger box or on an object as it stands. DrawTapPlot reads that box back to size the visible
 * model.
 */
#include "content/TapTargets.h"

#include "content/BuilderKit.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace fy {

ClickDetection& AddTapTarget(World& world, GameObject& building, ClickDetection::ObjectType type, int id, Vec3 size,
                             Vec3 center, const TapTargetBalance& balance) {
  ClickDetection* made = nullptr;
  // `made` is set inside the callback, so the return below relies on Build having run it by then.
  world.Build([&](World& w) {
    GameObject& tap = w.CreateGameObject("Tap", &building.transform());
    tap.transform().SetLocalPosition(Vec3(0, 0, 0));
    BoxCollider& box = tap.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    box.center = center;
    box.layer = balance.layer;
    box.collisionMask = 0;  // meets nothing: only rays find it
    made = &AddTapDetection(tap, type, id);
  });
  return *made;
}

void DrawTapPlot(ClickDetection& tap, const char* model) {
  GameObject& volume = tap.gameObject();
  const BoxCollider* box = volume.GetComponent<BoxCollider>();
  FY_ASSERT(box, "DrawTapPlot wants a tap volume made by AddTapTarget");
  // Bounds takes half sizes: a box of 2 x 1 x 4 is passed as 1 x 0.5 x 2.
  kit::DrawModel(volume, model, Bounds{box->center, box->size.get() * 0.5f});
}

// No collider is added here; the object must already have one.
ClickDetection& AddTapDetection(GameObject& tapped, ClickDetection::ObjectType type, int id) {
  ClickDetection& click = tapped.AddComponent<ClickDetection>();
  click.type = type;
  click.id = id;
  return click;
}

}  // namespace fy
