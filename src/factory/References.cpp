/*
 * Prepares vehicles and robots at start and decides when a vehicle leaves the line. A vehicle goes
 * either because its itemState was set to fix, which the next Update acts on, or because its
 * robots are gone after work on it had begun; then a delayed check paints it and sends it off.
 * Both ways write deployed before they start MoveToEnd on the line, which keeps a vehicle from
 * being sent twice.
 */
#include "factory/References.h"

#include <string>

#include "core/GameManager.h"
#include "factory/CFGamePlay.h"
#include "factory/WeldAblePartReferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

namespace {

/// Local Euler angles of joint `j` of the first arm entry, or nothing (with an error line)
/// when the robot's content lists fewer joints.
Vec3 RestAngles(const References& robot, size_t j) {
  // The size tests come before the element is read, so an empty arm list, a short joint list and a
  // null joint all end in the same error line and a zero pose.
  if (robot.roboticArmInfos.empty() || robot.roboticArmInfos[0].roboticArmPart.size() <= j ||
      !robot.roboticArmInfos[0].roboticArmPart[j]) {
    Log::Error("References on \"" + robot.name() + "\": the robot's first arm entry has no joint " + std::to_string(j) +
               "; its rest pose is taken as (0, 0, 0)");
    return Vec3(0);
  }
  return robot.roboticArmInfos[0].roboticArmPart[j]->localEulerAngles();
}

}  // namespace

void References::Start() {
  if (itemType == ItemType::robot) {
    // The numbering runs crosswise, part1 for joint 3 and part2 for joint 2;
    // RoboticArmManager::ResetRobotArmParts reads them back in the same way.
    part1Rotation = RestAngles(*this, 3);
    part2Rotation = RestAngles(*this, 2);
    return;
  }
  if (itemType != ItemType::vehicle) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->vehicleColors.empty()) {
    Log::Error("References on \"" + name() + "\": no GameManager vehicle colours to paint with; the body stays white");
  } else {
    const int n = world().random().Range(0, static_cast<int>(gm->vehicleColors.size()));
    partColor = gm->vehicleColors[static_cast<size_t>(n)];
  }
  if (ParticleEffect* fx = gameObject().GetComponentInChildren<ParticleEffect>())
    fx->startColor = Color{partColor.r, partColor.g, partColor.b, 100};
}

void References::Update() {
  if (itemType != ItemType::vehicle) return;
  if (itemState == ItemState::fix) {
    itemState = ItemState::deployed;
    if (CFGamePlay* line = CFGamePlay::instance.get())
      line->StartSequence(line->MoveToEnd(Ref<GameObject>(&gameObject())), "MoveToEnd");
  }
  // Has to come before the test below: a list that holds only deactivated robots must count as
  // empty there.
  CheckIfRobotAvailable();
  // Only a vehicle still on the line takes the fallback: one already sent out (and paid
  // for) must not be sent again when its robots leave the line afterwards.
  if (itemState == ItemState::demaged && !leftWeldAbleParts.empty() && leftWeldAbleParts[0] && targetRobots.empty() &&
      !checkingEnd) {
    GameObject& part = *leftWeldAbleParts[0];
    auto* first = firstPart_.Get(part.transform(), [&] { return part.GetComponent<WeldAblePartReferences>(); });
    // A welded first left part shows that work had begun. A fresh vehicle that merely waits for a
    // robot also has no targetRobots, and must not be sent out.
    if (first && first->partState == WeldAblePartReferences::PartState::welded) {
      checkingEnd = true;
      StartSequence(CheckIfMoveToEnd(), "CheckIfMoveToEnd");
    }
  }
}

void References::CheckIfRobotAvailable() {
  std::erase_if(targetRobots, [](const Ref<Transform>& r) { return !r || !r->gameObject().activeInHierarchy(); });
}

Sequence References::CheckIfMoveToEnd() {
  co_await Wait(3);
  // Tested again because a robot may have claimed a part, or the vehicle may have been released,
  // during the wait. Then nothing is sent, and clearing checkingEnd below lets Update start
  // another check.
  if (targetRobots.empty() && itemState == ItemState::demaged) {
    PaintVehicle();
    itemState = ItemState::deployed;
    if (CFGamePlay* line = CFGamePlay::instance.get())
      line->StartSequence(line->MoveToEnd(Ref<GameObject>(&gameObject())), "MoveToEnd");
  }
  checkingEnd = false;
}

void References::PaintVehicle() {
  for (const VehiclePaintInfo& job : vehiclePaintInfo) {
    if (!job.partToPaint) continue;
    const Color colour = job.specificColor ? job.colorHere : partColor;
    const auto renderers = job.partToPaint->GetComponentsInChildren<MeshRenderer>(true);
    for (int slot : job.indexToPaint) {
      for (MeshRenderer* r : renderers) {
        // Renderers under one part can differ in slot count: for slots {0, 2}, a renderer with two
        // materials gets only slot 0 painted, one with three gets both.
        if (slot < 0 || slot >= r->materialCount()) continue;
        r->materials()[static_cast<size_t>(slot)]->color = colour;
      }
    }
  }
}

}  // namespace fy
