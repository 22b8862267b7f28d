#include "platform/core/World.h"
#include "platform/motion/PathFollower.h"
#include "support/Near.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using testing::ExpectNear;

// A 10 x 10 square on the ground, 40 units round, driven at 10 units a second: one lap is
// 4 s = 240 frames, and each corner is 60 frames apart.
const std::vector<Vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

class PathFollowerTest : public testing::WorldTest {
 protected:
  PathFollower& MakeFollower() {
    GameObject& truck = Make("truck");
    auto& f = truck.AddComponent<PathFollower>();
    f.points = kSquare;
    f.speed = 10;
    return f;
  }
};

TEST_F(PathFollowerTest, LapsTheClosedPathFacingAlong) {
  PathFollower& f = MakeFollower();
  Transform& t = f.transform();
  StepFrames(30);  // halfway along the first side
  ExpectNear(t.position(), Vec3(5, 0, 0), testing::kSteppedEps);
  ExpectNear(t.forward(), Vec3(1, 0, 0), testing::kSteppedEps);
  StepFrames(60);  // halfway along the second side
  ExpectNear(t.position(), Vec3(10, 0, 5), testing::kSteppedEps);
  ExpectNear(t.forward(), Vec3(0, 0, 1), testing::kSteppedEps);
  StepFrames(120);  // the closing side runs back to point 0
  ExpectNear(t.position(), Vec3(0, 0, 5), testing::kSteppedEps);
  ExpectNear(t.forward(), Vec3(0, 0, -1), testing::kSteppedEps);
  EXPECT_EQ(f.laps(), 0);
  StepFrames(33);  // past point 0 (a whole frame's margin) and on into the next round
  ExpectNear(t.position(), Vec3(0.5f, 0, 0), testing::kSteppedEps);
  EXPECT_EQ(f.laps(), 1);
  StepFrames(240 * 2);  // distance left over at each corner carries on round it
  ExpectNear(t.position(), Vec3(0.5f, 0, 0), testing::kSteppedEps);
  EXPECT_EQ(f.laps(), 3);
  EXPECT_FLOAT_EQ(f.pathLength(), 40);
}

TEST_F(PathFollowerTest, HaltsWhileDisabledAndResumesFromWhereItStands) {
  PathFollower& f = MakeFollower();
  Transform& t = f.transform();
  StepFrames(90);
  ExpectNear(t.position(), Vec3(10, 0, 5), testing::kSteppedEps);
  f.SetEnabled(false);
  RunSeconds(3);
  ExpectNear(t.position(), Vec3(10, 0, 5), testing::kSteppedEps);
  EXPECT_EQ(f.targetIndex(), 2);

  f.SetEnabled(true);
  StepFrames(30);  // on toward point 2, not back to the start
  ExpectNear(t.position(), Vec3(10, 0, 10), testing::kSteppedEps);
  StepFrames(30);
  ExpectNear(t.position(), Vec3(5, 0, 10), testing::kSteppedEps);

  // Deactivated and moved aside (a truck parked by the game): it drives from the new spot
  // straight for the point it was heading to.
  f.gameObject().SetActive(false);
  t.SetPosition(Vec3(5, 0, 20));
  RunSeconds(1);
  ExpectNear(t.position(), Vec3(5, 0, 20), testing::kSteppedEps);
  f.gameObject().SetActive(true);
  StepFrames(30);
  ExpectNear(t.position(), Vec3(5 - 5 / std::sqrt(5.0f), 0, 20 - 10 / std::sqrt(5.0f)), testing::kSteppedEps);
  EXPECT_EQ(f.targetIndex(), 3);
}

TEST_F(PathFollowerTest, WaypointRouteTravelsWithAnInstantiatedCopy) {
  GameObject* route = nullptr;
  Build([&](World& w) {
    route = &w.CreateGameObject("route");
    std::vector<Ref<Transform>> points;
    for (size_t i = 0; i < kSquare.size(); ++i) {
      GameObject& p = w.CreateGameObject("p" + std::to_string(i), &route->transform());
      p.transform().SetLocalPosition(kSquare[i]);
      points.emplace_back(&p.transform());
    }
    GameObject& truck = w.CreateGameObject("truck", &route->transform());
    auto& f = truck.AddComponent<PathFollower>();
    f.waypoints = points;
    f.speed = 10;
    route->SetActive(false);  // a template
  });
  GameObject& copy = world().Instantiate(*route, Vec3(100, 0, 0));
  copy.SetActive(true);
  Transform& truck = *copy.transform().Find("truck");
  StepFrames(90);
  ExpectNear(truck.position(), Vec3(110, 0, 5), testing::kSteppedEps);
  ExpectNear(route->transform().Find("truck")->position(), Vec3(0, 0, 0),
             testing::kSteppedEps);  // the template stays put
}

TEST_F(PathFollowerTest, DegeneratePathsDoNotMoveOrHang) {
  PathFollower& f = MakeFollower();
  f.transform().SetPosition(Vec3(3, 0, 3));
  f.points = {Vec3(1, 1, 1), Vec3(1, 1, 1)};
  StepFrames(30);  // 5 units of drive for a 3-unit approach, then nowhere to go
  ExpectNear(f.transform().position(), Vec3(1, 1, 1), testing::kSteppedEps);
  EXPECT_EQ(f.laps(), 0);
  f.points.clear();
  StepFrames(5);
  ExpectNear(f.transform().position(), Vec3(1, 1, 1), testing::kSteppedEps);
}

}  // namespace
}  // namespace fy
