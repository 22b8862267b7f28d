#include "logistics/TransportTruck.h"

#include <algorithm>
#include <string>

#include "logistics/PyramidStack.h"
#include "logistics/ScrapItemManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tweens.h"

namespace fy {

namespace {

// Drops the first listing of `trash`; false when it was not listed.
bool Unlist(std::vector<Ref<GameObject>>& list, const GameObject& trash) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == &trash; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void TransportTruck::Update() {
  if (gotHit || !PyramidStack::addedFirst()) return;
  CheckAndStopIfHitting();
}

void TransportTruck::AddToStack(GameObject& trash) {
  if (currentStackVal >= kMaxBlocks) return;
  if (currentStackVal >= slotCount()) {
    // The loader only hands over what fits; anything else is a caller's mistake.
    Log::Error("TransportTruck '" + name() + "' has no load slot " + std::to_string(currentStackVal) + " for block '" +
               trash.name + "'");
    return;
  }
  PyramidStackTrash.emplace_back(&trash);
  if (auto* item = trash.GetComponent<ScrapItemManager>()) item->jumpTween.Kill(false);
  Transform& slot = *PyramidStackContainer[static_cast<size_t>(currentStackVal)];
  Transform& t = trash.transform();
  t.SetParent(&slot, true);
  Tweens& tweens = world().module<Tweens>();
  tweens.Jump(t, Vec3(0), 3, 1, 0.5f, Space::Local);
  tweens.Scale(t, Vec3(1.2f), 0.5f);
  t.SetLocalEulerAngles(Vec3(0));
  ++currentStackVal;
}

void TransportTruck::RemoveFromStack(GameObject& trash, Vec3 positionToJump) {
  if (currentStackVal <= 0) return;
  Transform& t = trash.transform();
  // Whatever still animates the block on the bed would fight the throw.
  world().module<Tweens>().KillTweensOf(t, false);
  t.SetParent(nullptr, true);
  t.SetLocalScale(Vec3(2));
  world().module<Tweens>().Jump(t, positionToJump, 7, 1, 0.5f, Space::World);
  // The block is melted where it lands: left lying, every delivery would add objects for good.
  world().Destroy(trash, kUnloadedBlockLife);
  Unlist(PyramidStackTrash, trash);
  --currentStackVal;
}

void TransportTruck::CheckAndStopIfHitting() {
  const Transform& self = transform();
  const Vec3 origin = self.position() + Vec3(0, 2, 0);
  // Solid colliders only: the intake and loader volumes on the road must not blind the ray.
  raycastHit = world().module<PhysicsWorld>().Raycast(origin, self.forward(), PhysicsWorld::kInfinity, false);
  if (!raycastHit) return;
  GameObject* hit = raycastHit->gameObject.get();
  if (!hit || !hit->CompareTag("Truck")) return;
  const Transform* hitParent = hit->transform().parent();
  if (hitParent == &transform().root()) return;
  if (glm::distance(self.position(), hit->transform().position()) < kStopDistance)
    StartSequence(StopThenStartTruck(), "StopThenStartTruck");
}

Sequence TransportTruck::StopThenStartTruck() {
  gotHit = true;
  const Vec3 angles = transform().localEulerAngles();
  transform().SetLocalEulerAngles(Vec3(0, angles.y, 0));
  if (PathFollower* f = follower()) f->SetEnabled(false);
  Report("halt", "truck ahead", kStopSeconds);
  co_await Wait(kStopSeconds);
  if (PathFollower* f = follower()) f->SetEnabled(true);
  gotHit = false;
  Report("drive", "truck ahead", 0);
}

void TransportTruck::Report(const char* kind, const char* reason, double seconds) {
  RecordSink* r = world().records();
  if (!r) return;
  std::vector<RecordField> fields{{"truck", name()}, {"truckId", r->IdOf(gameObject())}, {"reason", reason}};
  if (seconds > 0) fields.emplace_back("seconds", seconds);
  r->Report(kind, std::move(fields));
}

PathFollower* TransportTruck::follower() const { return gameObject().GetComponent<PathFollower>(); }

void TransportTruck::SetDriving(bool driving) {
  SetEnabled(driving);
  if (PathFollower* f = follower()) f->SetEnabled(driving);
}

void TransportTruck::HaltFor(float seconds) {
  // A newer halt replaces the running one: the last switch wins.
  StopSequence("EnableDisableTruck");
  StartSequence(Halt(seconds), "EnableDisableTruck");
}

Sequence TransportTruck::Halt(float seconds) {
  SetDriving(false);
  Report("halt", "unload", seconds);
  co_await Wait(seconds);
  SetDriving(true);
  Report("drive", "unload", 0);
}

}  // namespace fy
