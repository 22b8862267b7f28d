// The toothed jaws in each crusher's hopper, in a window's world with every crusher bought:
// two per level model, in the mouth with their tops just over the rim, mirror images facing
// each other, the same size at every level, closing toward each other and opening again as
// they chew. Headless: reads the built objects and steps the chew's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

struct JawPair {
  const Transform* level;  // the crusher's level model the jaws are in
  const Transform* left;
  const Transform* right;
};

class CrusherJawsTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldOptions options;
    options.shownInWindow = true;
    MakeWorld(std::move(options));
    world().store().SetInt("TutorialShown", 1);
    world().store().SetInt("UnlockedCrushers", 6);
    ASSERT_EQ(testing::LoadMainScene(world(), scene_), "");
    for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>(true)) {
      if (r->mesh != "crusher") continue;
      const Transform* jaws = r->transform().Find("Jaws");
      ASSERT_NE(jaws, nullptr) << r->gameObject().name << " has no jaws";
      pairs_.push_back({&r->transform(), jaws->Find("LeftJaw"), jaws->Find("RightJaw")});
      ASSERT_TRUE(pairs_.back().left && pairs_.back().right) << r->gameObject().name;
    }
    ASSERT_GE(pairs_.size(), 2u);
  }
  static Bounds DrawnBox(const Transform& t) { return t.gameObject().GetComponent<MeshRenderer>()->bounds(); }
  // The jaws' distance apart along the left one's teeth, and how far their middle is off the
  // hopper's axis.
  static float Gap(const JawPair& p) { return glm::dot(p.right->position() - p.left->position(), p.left->right()); }
  static float OffAxis(const JawPair& p) {
    const Vec3 axis = p.level->position();
    const Vec3 middle = 0.5f * (p.left->position() + p.right->position());
    return glm::length(Vec3(middle.x - axis.x, 0, middle.z - axis.z));
  }

  std::optional<MainScene> scene_;
  std::vector<JawPair> pairs_;
};

// As built: both jaws in the crusher's mouth, their tops a little over its rim, either side
// of the axis with their teeth toward each other, and as big at every level.
TEST_F(CrusherJawsTest, EachCrusherHasTwoJawsFacingEachOtherInItsMouth) {
  std::optional<Vec3> jawSize;
  for (const JawPair& p : pairs_) {
    SCOPED_TRACE(p.level->parent()->gameObject().name + "/" + p.level->gameObject().name);
    const Bounds crusher = DrawnBox(*p.level);
    for (const Transform* jaw : {p.left, p.right}) {
      SCOPED_TRACE(jaw->gameObject().name);
      EXPECT_EQ(jaw->gameObject().GetComponent<MeshRenderer>()->mesh, "crusher_jaw");
      const Bounds b = DrawnBox(*jaw);
      EXPECT_GE(b.min().x, crusher.min().x);
      EXPECT_LE(b.max().x, crusher.max().x);
      EXPECT_GE(b.min().z, crusher.min().z);
      EXPECT_LE(b.max().z, crusher.max().z);
      EXPECT_GT(b.max().y, crusher.max().y) << "hidden under the rim";
      EXPECT_LT(b.max().y, crusher.max().y + 0.5f * b.size().y) << "stands out of the hopper";
      if (!jawSize) jawSize = jaw->lossyScale();
      EXPECT_LT(glm::length(jaw->lossyScale() - *jawSize), 1e-3f) << "grows with the crusher";
    }
    // Mirror images either side of the hopper's axis, teeth to teeth.
    EXPECT_LT(OffAxis(p), 1e-3f) << "not either side of the axis";
    EXPECT_GT(Gap(p), 0.5f) << "the left jaw's teeth point away from the right one";
    EXPECT_LT(glm::dot(p.right->right(), p.left->right()), -0.99f) << "both face the same way";
    EXPECT_NEAR(p.left->position().y, p.right->position().y, 1e-4f);
  }
}

// Over one chew the jaws close toward each other, staying either side of the axis without
// meeting, and open to where they started.
TEST_F(CrusherJawsTest, TheJawsCloseTowardEachOtherAndOpenAgain) {
  world().StepFrames(1);
  std::vector<const JawPair*> chewing;
  for (const JawPair& p : pairs_)
    if (p.level->gameObject().activeInHierarchy()) chewing.push_back(&p);
  ASSERT_FALSE(chewing.empty()) << "no crusher is working";
  std::vector<float> open, least;
  for (const JawPair* p : chewing) {
    open.push_back(Gap(*p));
    least.push_back(open.back());
  }
  for (int frame = 0; frame < 150; ++frame) {
    world().StepFrames(1);
    for (size_t i = 0; i < chewing.size(); ++i) {
      const float gap = Gap(*chewing[i]);
      least[i] = std::min(least[i], gap);
      EXPECT_LT(gap, open[i] + 0.05f) << "opens wider than it started";
      EXPECT_LT(OffAxis(*chewing[i]), 1e-3f) << "one jaw moves alone";
    }
  }
  for (size_t i = 0; i < chewing.size(); ++i) {
    SCOPED_TRACE(chewing[i]->level->gameObject().name);
    EXPECT_LT(least[i], open[i] - 0.4f) << "the jaws do not close";
    EXPECT_GT(least[i], chewing[i]->left->lossyScale().x) << "the jaws run into each other";
  }
}

}  // namespace
}  // namespace fy
