/*
 * Schedules one ManageGO call after Delay; the flags are read when it fires.
 */
#include "logistics/DeativateGo.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fy {

void DeativateGo::Start() { Invoke("ManageGO", Delay, &DeativateGo::ManageGO); }

void DeativateGo::ManageGO() {
  if (IsDostroyable) world().Destroy(gameObject());
  // With both flags set, this hides the object at once.
  if (IsDeactivator) gameObject().SetActive(false);
}

}  // namespace fy
