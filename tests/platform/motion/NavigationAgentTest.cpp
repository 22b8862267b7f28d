/*
 * Checks that a navigation agent walks in a straight line over the ground at its set speed, turns
 * at its angular speed and halts at its stopping distance. Each test sets a destination, advances
 * the world and compares the position, facing or remaining distance with values worked out from
 * speed and time. Stopping and resuming are covered too, as is walking straight through an
 * obstacle.
 */
#include <cmath>

#include "platform/core/World.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/motion/NavigationObstacle.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class NavigationAgentTest : public testing::WorldTest {};

struct WalkCase {
  Vec3 start;
  Vec3 destination;
  float speed;
  float stoppingDistance;
  double seconds;     // when it should have arrived
  Vec3 expectedStop;  // where it halts (height of `start`)
};

// Joins the world fixture with gtest's parameter interface, so each WalkCase runs in its own
// world.
class NavigationWalkTest : public NavigationAgentTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(NavigationWalkTest, WalksStraightOnTheGroundAndReportsRemainingDistance) {
  const WalkCase& c = GetParam();
  GameObject& robot = Make("robot");
  robot.transform().SetPosition(c.start);
  auto& agent = robot.AddComponent<NavigationAgent>();
  agent.speed = c.speed;
  agent.stoppingDistance = c.stoppingDistance;
  agent.angularSpeed = 1e6f;  // face the motion at once
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  EXPECT_TRUE(agent.SetDestination(c.destination));
  EXPECT_FALSE(agent.pathPending());
  // The height difference is dropped: from (2, 1.5, 2) to (-4, 9, 10) this is (-6, 0, 8), 10 long,
  // which takes 5 s at speed 2.
  const Vec3 flat = Vec3(c.destination.x, c.start.y, c.destination.z) - c.start;
  EXPECT_NEAR(agent.remainingDistance(), glm::length(flat), 1e-4f);

  // Halfway through the walk: on the straight line, at the start's height, facing along it.
  RunSeconds(c.seconds / 2);
  const Vec3 mid = robot.transform().position();
  EXPECT_NEAR(mid.y, c.start.y, 1e-5f);
  // The cross product's length is the sideways offset times the length of flat, so for a 10-unit
  // walk the tolerance allows about 0.001 units off the line.
  EXPECT_NEAR(glm::length(glm::cross(mid - c.start, flat)), 0, 1e-2f);
  // The distance is measured to the destination itself, not to the stopping point: the 12-unit
  // walk at speed 4 has 12 - 4 x 1.25 = 7 left here.
  EXPECT_NEAR(agent.remainingDistance(), glm::length(flat) - c.speed * c.seconds / 2, 0.05f);
  EXPECT_GT(glm::dot(robot.transform().forward(), glm::normalize(flat)), 0.999f);
  EXPECT_NEAR(glm::length(agent.velocity()), c.speed, 1e-3f);

  // The extra 0.1 s gives the agent a few frames' margin to arrive.
  RunSeconds(c.seconds / 2 + 0.1);
  const Vec3 end = robot.transform().position();
  EXPECT_NEAR(end.x, c.expectedStop.x, 1e-3f);
  EXPECT_NEAR(end.y, c.expectedStop.y, 1e-5f);
  EXPECT_NEAR(end.z, c.expectedStop.z, 1e-3f);
  // With a stopping distance of 2, the 12-unit walk ends after 10 units, and the last 2 stay on
  // the count.
  EXPECT_NEAR(agent.remainingDistance(), c.stoppingDistance, 1e-3f);
  EXPECT_EQ(agent.velocity(), Vec3(0));
  RunSeconds(1);  // arrived agents stay put
  EXPECT_EQ(robot.transform().position(), end);
}

INSTANTIATE_TEST_SUITE_P(Walks, NavigationWalkTest,
                         ::testing::Values(WalkCase{{0, 0, 0}, {0, 0, 10}, 5, 0, 2, {0, 0, 10}},
                                           // The destination's height is ignored: the agent keeps to its own ground.
                                           WalkCase{{2, 1.5f, 2}, {-4, 9, 10}, 2, 0, 5, {-4, 1.5f, 10}},
                                           WalkCase{{0, 0, 0}, {12, 0, 0}, 4, 2, 2.5, {10, 0, 0}}));

TEST_F(NavigationAgentTest, StopHaltsAndResumeWalksOn) {
  GameObject& robot = Make("robot");
  auto& agent = robot.AddComponent<NavigationAgent>();
  agent.speed = 6;
  agent.SetDestination(Vec3(-30, 0, 0));
  RunSeconds(1);
  const float before = agent.remainingDistance();
  EXPECT_NEAR(before, 24, 0.01f);
  agent.Stop();
  RunSeconds(1);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), before);
  agent.SetDestination(Vec3(-30, 0, 6));  // a new destination does not undo Stop
  RunSeconds(0.5);
  EXPECT_TRUE(agent.isStopped);
  // Still where the first second's walk left it, 6 units along -X.
  EXPECT_NEAR(robot.transform().position().x, -6, 0.01f);
  agent.Resume();
  RunSeconds(1);
  // From (-6, 0, 0) the new destination is (24, 6) away across the ground, about 24.74 units; one
  // second at speed 6 leaves about 18.74.
  EXPECT_NEAR(agent.remainingDistance(), glm::length(Vec3(24, 0, 6)) - 6, 0.02f);
}

TEST_F(NavigationAgentTest, TurnsTowardItsMotionAtAngularSpeed) {
  GameObject& robot = Make("robot");
  auto& agent = robot.AddComponent<NavigationAgent>();
  agent.angularSpeed = 90;
  agent.SetDestination(Vec3(100, 0, 0));  // a quarter turn to the right of its +Z facing
  RunSeconds(0.5);
  EXPECT_NEAR(robot.transform().eulerAngles().y, 45, 0.5f);
  // 1.1 s at 90 degrees a second would make 99, so this also shows that the turn ends at the
  // direction of motion without overshooting.
  RunSeconds(0.6);
  EXPECT_NEAR(robot.transform().eulerAngles().y, 90, 1e-2f);
}

TEST_F(NavigationAgentTest, ObstaclesAreNotAvoided) {
  GameObject& robot = Make("robot");
  auto& agent = robot.AddComponent<NavigationAgent>();
  GameObject& crate = Make("crate");
  crate.transform().SetPosition(Vec3(0, 0, 5));
  auto& obstacle = crate.AddComponent<NavigationObstacle>();
  obstacle.radius = 2;
  // Rules out a disabled obstacle as the reason the agent walks through.
  ASSERT_TRUE(obstacle.enabled());
  agent.speed = 10;
  agent.SetDestination(Vec3(0, 0, 10));
  RunSeconds(0.5);
  EXPECT_NEAR(robot.transform().position().x, 0, 1e-5f);
  // Half a second at speed 10 puts the agent at the crate's centre, well inside its radius of 2,
  // with neither detour nor slowing.
  EXPECT_NEAR(robot.transform().position().z, 5, 1e-3f);
}

}  // namespace
}  // namespace fy
