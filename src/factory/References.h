#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/CachedLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class GameObject;
class Transform;
class WeldAblePartReferences;

/// What a References belongs to; only `vehicle` and `robot` have behaviour.
enum class ItemType : int32_t { vehicle = 0, robot = 1, spray = 2, weldAblePart = 3, robotPart = 4, clutch = 5 };

/// A vehicle's progress: `demaged` (waiting or in work), `fix` (painted, leaving next frame),
/// `deployed` (sent to the exit). It only moves forward.
enum class ItemState : int32_t { demaged = 0, fix = 1, deployed = 2 };

/// Label of the part a robot places; no logic reads it.
enum class WeldAblePartName : int32_t {
  cabin = 0,
  leftDoor = 1,
  leftTyreFront = 2,
  leftTyreRear = 3,
  windShield = 4,
  rightDoor = 5,
  rightTyreFront = 6,
  rightTyreRear = 7,
  seats = 8,
  bonet = 9,
  trunk = 10,
  roof = 11,
};

/// The car factory's data on a vehicle (its weldable parts, paint jobs, colour, the robots
/// that claimed parts, its progress) or on a robot (arm poses per part, whether it stands on
/// a spot). A vehicle also decides each frame whether it leaves the line.
class References : public Behaviour<References> {
 public:
  /// One paint job of a vehicle.
  struct VehiclePaintInfo {
    /// Its mesh renderers and those of its descendants are painted.
    Ref<GameObject> partToPaint;
    /// Material slots painted on each of those renderers; slots past a renderer's count are skipped.
    std::vector<int> indexToPaint;
    /// Paint with colorHere instead of the vehicle's partColor.
    bool specificColor = false;
    Color colorHere = Color::White();
  };

  /// How a robot places the part at one index of the side it welds.
  struct RoboticArmInfo {
    /// Local rotation of the carried copy in the gripper, Euler angles in radians.
    Vec3 weldAblepartStartRotation{0, 0, 0};
    WeldAblePartName weldAblePartName = WeldAblePartName::cabin;
    /// The arm's joints, base to tip; the same joints in every entry of one robot.
    std::vector<Ref<Transform>> roboticArmPart;
    /// Local Euler degrees joint j turns to while placing this part (same length as roboticArmPart).
    std::vector<Vec3> roboticArmPartRotation;
  };

  /// Vehicle: left-side part objects, in welding order.
  std::vector<Ref<GameObject>> leftWeldAbleParts;
  /// Vehicle: right-side part objects, in welding order.
  std::vector<Ref<GameObject>> rightWeldAbleParts;
  /// Vehicle: body colour, drawn from GameManager::vehicleColors in Start.
  Color partColor = Color::White();
  /// Vehicle: local scale of a carried copy of a part whose name contains "Cabin".
  Vec3 cabinSize{1, 1, 1};
  /// Vehicle: one entry per part claim (a robot may be listed several times).
  std::vector<Ref<Transform>> targetRobots;
  /// Vehicle: what to paint and how.
  std::vector<VehiclePaintInfo> vehiclePaintInfo;
  /// Robot: entry i serves part i of its side; a both-sides robot lists its second side after its first.
  std::vector<RoboticArmInfo> roboticArmInfos;
  /// Robot: it stands on a spot of the line (set every frame by its spot).
  bool inWork = false;
  /// Vehicle: its progress.
  ItemState itemState = ItemState::demaged;
  /// What this component belongs to (authored).
  ItemType itemType = ItemType::vehicle;
  /// Robot: local Euler degrees of arm joint 3 in Start (its rest pose).
  Vec3 part1Rotation{0, 0, 0};
  /// Robot: local Euler degrees of arm joint 2 in Start.
  Vec3 part2Rotation{0, 0, 0};
  /// Vehicle: the fallback end check is under way.
  bool checkingEnd = false;

  /// Robot: records the rest pose of joints 2 and 3. Vehicle: picks its colour and tints its
  /// paint effect.
  void Start() override;
  /// Vehicle only: a `fix` vehicle is sent to the exit (once), inactive robots drop out of
  /// targetRobots, and a vehicle left without robots starts the fallback end check.
  void Update() override;

  /// Drops every inactive (or destroyed) robot from targetRobots.
  void CheckIfRobotAvailable();
  /// Fallback end: after 3 s, a vehicle still without robots is painted and sent out.
  Sequence CheckIfMoveToEnd();
  /// Applies every paint job to the renderers' own material copies.
  void PaintVehicle();

 private:
  CachedLookup<WeldAblePartReferences> firstPart_;  // on leftWeldAbleParts[0], read every frame
};

}  // namespace fy
