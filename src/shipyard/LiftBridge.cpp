/*
 * Eases one lift angle toward open or closed each frame and writes it to the leaves. Ships are
 * tracked as the parent's active children, and last frame's list tells a ship sailing in, which
 * gets a gradual swing, from one that has just appeared, which gets raised leaves at once.
 */
#include "shipyard/LiftBridge.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

bool LiftBridge::ShipNear() const {
  if (!ships) return false;
  const float here = transform().position().z;
  for (const Transform* ship : ships->children())
    if (ship->gameObject().activeInHierarchy() && std::abs(ship->position().z - here) <= reach) return true;
  return false;
}

bool LiftBridge::ShipAppearedNear() const {
  if (!ships) return false;
  const float here = transform().position().z;
  for (Transform* ship : ships->children()) {
    if (!ship->gameObject().activeInHierarchy() || std::abs(ship->position().z - here) > reach) continue;
    if (std::none_of(out_.begin(), out_.end(), [&](const Ref<Transform>& t) { return t.get() == ship; })) return true;
  }
  return false;
}

void LiftBridge::Update() {
  const float target = ShipNear() ? openAngle : 0.0f;
  const float step = degreesPerSecond * Time::deltaTime();
  // The clamp stops the swing exactly on target: at 79.5 with a step of 0.9, min gives 80, not
  // 80.4.
  angle_ = angle_ < target ? std::min(target, angle_ + step) : std::max(target, angle_ - step);
  // A ship put on the water right by the bridge would lie under the leaves while they swing.
  if (ShipAppearedNear()) angle_ = openAngle;
  // Refill only after ShipAppearedNear has compared against the old list; earlier, no ship would
  // ever count as new.
  out_.clear();
  if (ships)
    for (Transform* ship : ships->children())
      if (ship->gameObject().activeInHierarchy()) out_.emplace_back(ship);
  for (size_t i = 0; i < leaves.size(); ++i) {
    if (!leaves[i]) continue;
    const float sign = i < signs.size() ? signs[i] : 1.0f;
    leaves[i]->SetLocalEulerAngles(Vec3(0, 0, sign * angle_));
  }
}

}  // namespace fy
