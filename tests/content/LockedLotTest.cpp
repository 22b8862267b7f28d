// What a locked area shows before it is bought, and the stock counts of the lines: the lot's
// tap volume covers its grey sheet from the ground up, a post stands at each corner with its
// cap on top, the price board stands on its post with the price on its face, and each stock
// count has its caption just to its left on the same line, on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

Bounds WorldBox(const BoxCollider& box) {
  return Bounds{box.center.get(), box.size.get() * 0.5f}.Transformed(box.transform().localToWorldMatrix());
}

class LockedLotTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldOptions options;
    options.shownInWindow = true;
    MakeWorld(std::move(options));
    world().store().SetInt("TutorialShown", 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  /// The sign of each locked area: the object the price hangs under.
  std::vector<Transform*> Lots() {
    std::vector<Transform*> out;
    for (const WorldText* price :
         {scene->power.priceText.get(), scene->ship.priceText.get(), scene->plane.priceText.get()}) {
      EXPECT_NE(price, nullptr);
      if (price) out.push_back(price->transform().parent());
    }
    return out;
  }
  Bounds Drawn(const Transform& lot, const std::string& suffix) {
    const Transform* t = lot.Find(lot.name() + suffix);
    if (!t) {
      for (int k = 0; k < lot.childCount() && !t; ++k) t = lot.GetChild(k)->Find(lot.name() + suffix);
    }
    EXPECT_NE(t, nullptr) << lot.name() << suffix;
    const MeshRenderer* r = t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr;
    EXPECT_NE(r, nullptr) << lot.name() << suffix;
    return r ? r->bounds() : Bounds{};
  }

  std::optional<MainScene> scene;
};

TEST_F(LockedLotTest, TheTapVolumeCoversTheSheetAndAPostWithItsCapStandsAtEachCorner) {
  for (Transform* lot : Lots()) {
    SCOPED_TRACE(lot->name());
    ASSERT_TRUE(lot->gameObject().activeInHierarchy()) << "a fresh save has every area locked";
    const BoxCollider* tapBox = lot->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(tapBox, nullptr);
    const Bounds tap = WorldBox(*tapBox);
    EXPECT_NEAR(tap.min().y, 0, 0.05f) << "the tap volume does not rise from the ground";
    const Bounds sheet = Drawn(*lot, "Ground");
    EXPECT_NEAR(sheet.center.x, tap.center.x, 0.05f);
    EXPECT_NEAR(sheet.center.z, tap.center.z, 0.05f);
    EXPECT_NEAR(sheet.extents.x, tap.extents.x, 0.05f);
    EXPECT_NEAR(sheet.extents.z, tap.extents.z, 0.05f);
    EXPECT_GT(sheet.center.y, 0) << "the sheet lies under the land";
    std::vector<bool> cornerTaken(4, false);
    for (int k = 0; k < 4; ++k) {
      const std::string post = "Corner" + std::to_string(k);
      const Bounds p = Drawn(*lot, post), cap = Drawn(*lot, post + "Cap");
      EXPECT_NEAR(p.min().y, 0, 0.05f) << post << " does not stand on the ground";
      EXPECT_NEAR(cap.min().y, p.max().y, 0.01f) << post << "'s cap does not sit on it";
      EXPECT_NEAR(cap.center.x, p.center.x, 1e-3f);
      EXPECT_NEAR(cap.center.z, p.center.z, 1e-3f);
      const int corner = (p.center.x > tap.center.x ? 1 : 0) + (p.center.z > tap.center.z ? 2 : 0);
      EXPECT_FALSE(cornerTaken[static_cast<size_t>(corner)]) << "two posts at one corner";
      cornerTaken[static_cast<size_t>(corner)] = true;
      EXPECT_NEAR(std::abs(p.center.x - tap.center.x), tap.extents.x, 0.3f) << post << " is not at a corner";
      EXPECT_NEAR(std::abs(p.center.z - tap.center.z), tap.extents.z, 0.3f) << post << " is not at a corner";
    }
  }
}

TEST_F(LockedLotTest, TheBoardStandsOnItsPostWithThePriceOnItsFace) {
  for (Transform* lot : Lots()) {
    SCOPED_TRACE(lot->name());
    const Bounds post = Drawn(*lot, "Post"), board = Drawn(*lot, "Board");
    EXPECT_NEAR(post.min().y, 0, 0.05f) << "the post does not stand on the ground";
    EXPECT_GT(post.max().y, board.min().y) << "the board floats over its post";
    EXPECT_LT(post.max().y, board.max().y) << "the post sticks out of the board";
    EXPECT_NEAR(post.center.x, board.center.x, 0.05f);
    const Vec3 price = lot->Find("Price")->position();
    EXPECT_TRUE(price.x > board.min().x && price.x < board.max().x && price.y > board.min().y &&
                price.y < board.max().y)
        << "the price is off the board";
    // The viewing points look along +z: the face is the board's -z side.
    EXPECT_LT(price.z, board.min().z) << "the price is inside or behind the board";
    EXPECT_GT(price.z, board.min().z - 0.2f) << "the price floats in front of the board";
  }
}

// A coin swings over each board, beside the padlock and clear of it, level with its body, its
// middle within the board's width: the price is in coins.
TEST_F(LockedLotTest, ACoinSwingsOverTheBoardBesideItsPadlock) {
  for (Transform* lot : Lots()) {
    SCOPED_TRACE(lot->name());
    const Transform* coin = lot->Find("Price/Coin");
    ASSERT_NE(coin, nullptr) << "no coin over the board";
    EXPECT_EQ(coin->gameObject().GetComponent<MeshRenderer>()->mesh, "coin");
    const Bounds board = Drawn(*lot, "Board"), lock = Drawn(*lot, "LockBody");
    // It turns about its upright axis: its round face's radius is what it takes either way.
    const Vec3 at = coin->position();
    const float radius = 0.5f * coin->lossyScale().x;
    EXPECT_TRUE(at.x > board.min().x && at.x < board.max().x) << "off the board's end";
    EXPECT_GE(std::abs(at.x - lock.center.x), lock.extents.x + radius) << "in front of the padlock";
    EXPECT_TRUE(at.y > lock.min().y && at.y < lock.max().y) << "not level with the padlock";
    EXPECT_GT(at.y - radius, board.max().y - 0.5f) << "over the price";
    EXPECT_NEAR(at.z, lock.center.z, lock.extents.z + 0.2f) << "not at the board";
  }
}

TEST_F(LockedLotTest, EachStockCountHasItsCaptionJustToItsLeftOnTheScreen) {
  const Vec2 screen = world().screenSize();
  int counts = 0;
  for (const Text* count : {scene->power.stockText.get(), scene->ship.stockText.get(), scene->plane.stockText.get()}) {
    if (!count) continue;
    SCOPED_TRACE(count->gameObject().name);
    const Transform* caption = count->transform().Find(count->gameObject().name + "Caption");
    ASSERT_NE(caption, nullptr);
    const Rect c = RectTransform::ScreenRectOf(count->gameObject());
    const Rect l = RectTransform::ScreenRectOf(caption->gameObject());
    EXPECT_LE(l.max.x, c.min.x) << "the caption runs into the count";
    EXPECT_GE(l.max.x, c.min.x - 30) << "the caption stands apart from its count";
    EXPECT_NEAR(l.center().y, c.center().y, 0.25f) << "the caption is not on the count's line";
    EXPECT_GE(l.min.x, 0) << "the caption runs off the screen";
    EXPECT_LE(c.max.x, screen.x);
    EXPECT_TRUE(c.min.y >= 0 && c.max.y <= screen.y);
    ++counts;
  }
  EXPECT_EQ(counts, 3);
}

}  // namespace
}  // namespace fy
