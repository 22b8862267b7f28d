#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

/// Drives its object round an authored closed path at a steady speed, facing along the
/// path. It moves only in its own Update, so it moves only while enabled and active; when
/// re-enabled it drives on from where the object stands toward the point it was heading for.
/// The path is `waypoints` (their current world positions, so a route authored as child
/// objects travels with a copied template) when any are set, else `points` (world space).
class PathFollower final : public Behaviour<PathFollower> {
 public:
  /// Closed path in world space; the last point joins back to the first.
  std::vector<Vec3> points;
  /// Closed path of objects; takes precedence over `points` while it holds any live one.
  std::vector<Ref<Transform>> waypoints;
  /// Units per second of game time along the path.
  float speed = 1;
  /// Turns +Z along the direction of travel each frame it moves.
  bool faceAlongPath = true;
  /// Index of the point the follower heads for when it first moves.
  int startIndex = 0;

  void Start() override;
  void Update() override;

  /// Moves the object `distance` units along the path now (what Update does with speed x dt).
  void Advance(float distance);
  /// Index of the point the follower is heading for.
  int targetIndex() const { return target_; }
  /// Heads for another point from where the object stands; the index wraps round the path.
  void SetTargetIndex(int index);
  /// Full rounds driven from point 0 back to point 0 (the first arrival at point 0 starts
  /// the count).
  int laps() const { return laps_; }
  /// Number of points in the path in use.
  int pointCount() const;
  /// World position of point `i` of the path in use (wrapping).
  Vec3 PointAt(int i) const;
  /// Length of the closed path in use, in world units.
  float pathLength() const;

 private:
  void Resolve(std::vector<Vec3>& out) const;

  int target_ = 0;
  int laps_ = 0;
  float sinceLap_ = 0;
  bool visitedStart_ = false;
  bool initialised_ = false;
  NoCopy<std::vector<Vec3>> scratch_;
};

}  // namespace fy
