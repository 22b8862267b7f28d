#include "platform/motion/PathFollower.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

void PathFollower::Resolve(std::vector<Vec3>& out) const {
  out.clear();
  for (const Ref<Transform>& w : waypoints)
    if (w) out.push_back(w->position());
  if (out.empty()) out.assign(points.begin(), points.end());
}

int PathFollower::pointCount() const {
  int live = 0;
  for (const Ref<Transform>& w : waypoints)
    if (w) ++live;
  return live > 0 ? live : static_cast<int>(points.size());
}

Vec3 PathFollower::PointAt(int i) const {
  std::vector<Vec3> path;
  Resolve(path);
  if (path.empty()) return transform().position();
  const int n = static_cast<int>(path.size());
  return path[static_cast<size_t>(((i % n) + n) % n)];
}

float PathFollower::pathLength() const {
  std::vector<Vec3> path;
  Resolve(path);
  float len = 0;
  for (size_t i = 0; i < path.size(); ++i) len += glm::distance(path[i], path[(i + 1) % path.size()]);
  return len;
}

void PathFollower::SetTargetIndex(int index) {
  const int n = pointCount();
  target_ = n > 0 ? ((index % n) + n) % n : 0;
}

void PathFollower::Start() {
  if (!initialised_) {
    initialised_ = true;
    SetTargetIndex(startIndex);
  }
}

void PathFollower::Update() { Advance(speed * Time::deltaTime()); }

void PathFollower::Advance(float distance) {
  if (!initialised_) Start();
  std::vector<Vec3>& path = scratch_.value;
  Resolve(path);
  const int n = static_cast<int>(path.size());
  if (n == 0 || !(distance > 0)) return;
  if (target_ >= n) target_ = 0;  // the path got shorter since the last frame

  Transform& t = transform();
  Vec3 pos = t.position();
  Vec3 heading(0);
  // Each pass reaches one point or spends the distance; a path whose points all coincide
  // would never spend it, so the passes are bounded by two rounds of the path.
  for (int pass = 0; pass < 2 * n + 1 && distance > 0; ++pass) {
    const Vec3 goal = path[static_cast<size_t>(target_)];
    const Vec3 d = goal - pos;
    const float len = glm::length(d);
    if (len > 1e-6f) heading = d / len;
    if (len > distance) {
      pos += d / len * distance;
      sinceLap_ += distance;
      distance = 0;
      break;
    }
    pos = goal;
    distance -= len;
    sinceLap_ += len;
    // A round runs from point 0 back to point 0; driving nothing in between (all points
    // coincide) is no round.
    if (target_ == 0) {
      if (visitedStart_ && sinceLap_ > 0) ++laps_;
      visitedStart_ = true;
      sinceLap_ = 0;
    }
    target_ = (target_ + 1) % n;
  }
  if (faceAlongPath && glm::length(heading) > 0) {
    t.SetPositionAndRotation(pos, math::LookRotation(heading));
  } else {
    t.SetPosition(pos);
  }
}

}  // namespace fy
