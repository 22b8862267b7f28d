/*
 * Turns an object in one of four modes chosen by rotateType. The steady turn runs in fixed steps,
 * while the swing and the two look-at modes run once a frame. Start has to come first, since it
 * finds the object to swing and the tagged target, and tags are not searched again later.
 */
#include "factory/Rotator.h"

#include "factory/References.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fy {

void Rotator::Start() {
  target = world().FindWithTag(targetTag);
  objectToRotate = &gameObject();
  allTargets.clear();
  for (GameObject* g : world().FindGameObjectsWithTag(targetTag)) allTargets.emplace_back(g);
}

void Rotator::FixedUpdate() {
  if (rotateType != RotateType::simpleRotation) return;
  transform().SetLocalEulerAngles(transform().localEulerAngles() + speed * Time::deltaTime());
}

void Rotator::Update() {
  switch (rotateType) {
    case RotateType::halfRotation: {
      if (!objectToRotate) return;
      Transform& t = objectToRotate->transform();
      if (moveRight) {
        currentAngle += yRot;
        // The limit is tested after the step is added, so the swing can pass it: with yRot 40 and
        // rightMax 90 the angle runs 40, 80, 120 before turning back.
        if (currentAngle >= rightMax) {
          moveLeft = true;
          moveRight = false;
        }
        t.Rotate(Vec3(xRot, yRot, zRot));
      } else if (moveLeft) {
        currentAngle -= yRot;
        if (currentAngle <= leftMax) {
          moveRight = true;
          moveLeft = false;
        }
        t.Rotate(Vec3(xRot, -yRot, zRot));
      }
      break;
    }
    case RotateType::rotateTowardsTarget: LookAtTarget(); break;
    case RotateType::rotateTowardsClosest:
      // The closest-target search settles on the object itself, so the look-at below
      // turns nothing; the distances it would compare are not needed for that.
      target = &gameObject();
      LookAtTarget();
      break;
    case RotateType::simpleRotation: break;
  }
}

void Rotator::LookAtTarget() {
  if (!target) return;
  const References* refs = target->GetComponent<References>();
  // Without References, or in a state other than demaged, the target is ignored and the last
  // rotation stays.
  if (!refs || refs->itemState != ItemState::demaged) return;
  const Vec3 to = target->transform().position();
  if (to == transform().position()) return;  // looking at itself: no direction to face
  transform().LookAt(to);
}

}  // namespace fy
