/*
 * Covers two kinds of movement along points. WaypointManager vehicles notice each other by
 * look-ahead rays: a faster one behind makes the one ahead give way, which changes its speed and
 * its route for limited times. MoveObjectOnWayPoints moves an object along its track points while
 * the pointer is held. The scenes use plain boxes and bare points, so distances and speeds alone
 * decide the timing.
 */
#include <string>
#include <vector>

#include "logistics/MoveObjectOnWayPoints.h"
#include "logistics/WaypointManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/physics/BoxCollider.h"
#include "support/WorldTest.h"

namespace fy::testing {
namespace {

class WaypointTrafficTest : public WorldTest {
 protected:
  /// A vehicle at `z` facing +z with a tall box the look-ahead rays can hit. Its normal
  /// route runs up the x = 0 lane, its alternative up x = 5.
  WaypointManager& Vehicle(const std::string& name, float z, float speed) {
    WaypointManager* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject(name);
      g.transform().SetPosition(Vec3(0, 0, z));
      g.AddComponent<BoxCollider>().size = Vec3(2, 8, 2);
      g.AddComponent<NavigationAgent>().stoppingDistance = 0.5f;
      made = &g.AddComponent<WaypointManager>();
      made->speed = speed;
      // Both routes have points at the same z, so an index carried over from one route to the
      // other means the same progress; only x tells which route a destination came from.
      for (float pz : {z + 15.0f, z + 400.0f}) {
        made->waypoints.emplace_back(&PointAt(w, Vec3(0, 0, pz)));
        made->waypoints2.emplace_back(&PointAt(w, Vec3(5, 0, pz)));
      }
    });
    return *made;
  }
  static Transform& PointAt(World& w, Vec3 p) {
    GameObject& g = w.CreateGameObject("Point");
    g.transform().SetPosition(p);
    return g.transform();
  }
};

// Three spans overlap here. The raised speed of 10 lasts 3 s and giving way 4.5 s, while the first
// point, 15 units ahead, is reached after about 1.5 s and so falls within both.
TEST_F(WaypointTrafficTest, ASlowerVehicleAheadRunsAtTheFasterSpeedForThreeSecondsAndTakesTheOtherRoute) {
  WaypointManager& front = Vehicle("Front", 10, 8);
  WaypointManager& rear = Vehicle("Rear", 0, 10);
  StepFrames(2);
  EXPECT_TRUE(front.givePath);
  EXPECT_FLOAT_EQ(front.agent->speed, 10);
  EXPECT_GT(log.Count("Ray hit: Front"), 0);
  EXPECT_FALSE(rear.givePath);
  // The front vehicle reaches its first point (15 ahead) while giving way: its next
  // destination comes from the alternative route, at the index it carried over.
  RunSeconds(2.5);
  EXPECT_EQ(front.currentWaypointIndex, 1);
  EXPECT_FLOAT_EQ(front.agent->destination().x, 5);
  EXPECT_FLOAT_EQ(front.agent->speed, 10) << "the rear's repeated requests change nothing meanwhile";
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(front.agent->speed, 8) << "back to its own speed after 3 s";
  EXPECT_TRUE(front.givePath);
  rear.SetEnabled(false);  // no fresh request once the 4.5 s are over
  // Adds up to about 4.6 s since the request, just past the 4.5 s.
  RunSeconds(1.5);
  EXPECT_FALSE(front.givePath) << "giving way ends after 4.5 s";
}

TEST_F(WaypointTrafficTest, AFasterVehicleAheadIgnoresASlowerOneBehind) {
  WaypointManager& front = Vehicle("Front", 10, 10);
  Vehicle("Rear", 0, 8);
  RunSeconds(1);
  EXPECT_FALSE(front.givePath);
  EXPECT_FLOAT_EQ(front.agent->speed, 10);
}

TEST_F(WaypointTrafficTest, TheObjectMovesOnlyWhileThePointerIsHeldAndKeepsItsSegment) {
  MoveObjectOnWayPoints* mover = nullptr;
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("Mover");
    mover = &g.AddComponent<MoveObjectOnWayPoints>();
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(0, 0, 6), Vec3(6, 0, 6)}) {
      GameObject& point = w.CreateGameObject("Track");
      point.transform().SetPosition(p);
      mover->trackPoints.emplace_back(&point);
    }
  });
  StepFrames(2);
  // Half a second is to cover half a segment, so a whole one takes about 1 s and z should be near
  // 3.
  Hold(Vec2(500, 500), 0.5);
  const Vec3 held = mover->transform().position();
  EXPECT_NEAR(held.z, 3, 0.25f) << "half a second of holding covers half of the 6-unit segment";
  StepFrames(30);
  EXPECT_EQ(mover->transform().position(), held) << "releasing stops it at once";
  EXPECT_EQ(mover->speed, 0);
  // Together the two holds last 0.8 s, which ends short of the corner at z = 6. That is why x must
  // still be 0, and a restart of the segment would show as a smaller z.
  Hold(Vec2(500, 500), 0.3);
  EXPECT_GT(mover->transform().position().z, held.z + 1);
  EXPECT_NEAR(mover->transform().position().x, 0, 1e-4f) << "still on the same segment";
}

// The only track point coincides with the mover, so the direction to it has zero length and gives
// no rotation to turn to.
TEST_F(WaypointTrafficTest, AnObjectStandingOnItsPointKeepsTheWayItFaces) {
  MoveObjectOnWayPoints* mover = nullptr;
  const Quat facing = math::Euler(Vec3(0, 90, 0));
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("Mover");
    g.transform().SetRotation(facing);
    mover = &g.AddComponent<MoveObjectOnWayPoints>();
    GameObject& point = w.CreateGameObject("Track");  // where the mover stands
    mover->trackPoints.emplace_back(&point);
  });
  StepFrames(30);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1. A rotation of NaN values would fail here too.
  EXPECT_NEAR(std::abs(glm::dot(mover->transform().rotation(), facing)), 1, 1e-5f)
      << "there is no way to face on the point itself";
}

}  // namespace
}  // namespace fy::testing
