// The planes the cranes build: every part a crane fixes on touches the plane's body (or the
// wing it hangs from), and its wings join its round body at their roots from the first
// stage, the body only as wide as the roots. Headless: reads the drawn boxes of the item templates.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "shipyard/References.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

Bounds DrawnBox(const GameObject& g) {
  const MeshRenderer* r = g.GetComponent<MeshRenderer>();
  EXPECT_NE(r, nullptr) << g.name << " draws nothing";
  return r ? r->bounds() : Bounds{};
}

bool Touch(const Bounds& a, const Bounds& b, float by) {
  return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), a.extents + b.extents + Vec3(by)));
}

// A world box in `item`'s own space (exact for the quarter turns the lines use).
Bounds InItem(const Transform& item, const Bounds& b) {
  const Vec3 p = item.InverseTransformPoint(b.min()), q = item.InverseTransformPoint(b.max());
  const Vec3 lo = glm::min(p, q), hi = glm::max(p, q);
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

class CraneItemPartsTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    MakeWorld();
    for (const char* key : {"TutorialShown", "ShipArea", "PlaneArea"}) world().store().SetInt(key, 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene_), "");
  }
  std::optional<MainScene> scene_;
};

TEST_F(CraneItemPartsTest, EveryPartTouchesAPlanesBody) {
  for (const auto& [line, bodyName] : {std::pair<const CraneLine*, const char*>{&scene_->plane, "Fuselage"}}) {
    ASSERT_FALSE(line->templates.empty());
    for (const Ref<Transform>& t : line->templates) {
      SCOPED_TRACE(t->gameObject().name);
      const Transform* bodyAt = t->Find(bodyName);
      ASSERT_NE(bodyAt, nullptr);
      const Bounds body = DrawnBox(bodyAt->gameObject());
      const auto* refs = t->gameObject().GetComponent<ShipDevelopment::References>();
      ASSERT_NE(refs, nullptr);
      ASSERT_FALSE(refs->parts.empty());
      for (const Ref<GameObject>& part : refs->parts) {
        ASSERT_TRUE(part);
        const Bounds p = DrawnBox(*part);
        bool held = Touch(p, body, 0.01f);
        // An engine hangs from its wing.
        for (const Ref<GameObject>& other : refs->parts)
          held = held ||
                 (other != part && other->name.find("Wing") != std::string::npos && Touch(p, DrawnBox(*other), 0.01f));
        EXPECT_TRUE(held) << part->name << " floats off the " << bodyName;
      }
    }
  }
}

// Each wing's root lies in the round body, within a tenth of a metre of its side: the wing
// neither floats off it nor hides in it.
TEST_F(CraneItemPartsTest, APlanesWingsJoinItsBodyAtTheirRoots) {
  for (const Ref<Transform>& t : scene_->plane.templates) {
    SCOPED_TRACE(t->gameObject().name);
    // In the plane's own space: the hangar turns its planes to lie along the world's x.
    const Bounds body = InItem(*t, DrawnBox(t->Find("Fuselage")->gameObject()));
    const Vec3 axis = t->InverseTransformPoint(t->Find("Fuselage")->position());
    for (const char* name : {"LeftWing", "RightWing"}) {
      const Transform* at = t->Find(name);
      ASSERT_NE(at, nullptr) << name;
      const Bounds wing = InItem(*t, DrawnBox(at->gameObject()));
      const bool left = wing.center.x < axis.x;
      const float root = left ? wing.max().x : wing.min().x;
      const float side = left ? body.min().x : body.max().x;
      EXPECT_GE(std::abs(side - axis.x), std::abs(root - axis.x)) << name << "'s root is off the body";
      EXPECT_LE(std::abs(side - axis.x) - std::abs(root - axis.x), 0.1f) << name << "'s root hides in the body";
      EXPECT_TRUE(wing.min().y >= body.min().y && wing.max().y <= body.max().y) << name << " is not at the body's side";
    }
  }
}

}  // namespace
}  // namespace fy
