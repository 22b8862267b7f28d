/*
 * Runs an endless sequence that relaunches each orb in turn from start to end; OnEnable first
 * clears what an earlier run left behind.
 */
#include "powerhouse/ElectricityFlow.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

namespace fy {

void ElectricityFlow::OnEnable() {
  StopSequence("StartFlowElectricity");
  Tweens& tweens = world().module<Tweens>();
  for (const Ref<GameObject>& orb : electricityOrbs) {
    if (!orb) continue;
    orb->SetActive(false);
    tweens.KillTweensOf(*orb);
  }
  StartSequence(StartFlowElectricity(), "StartFlowElectricity");
}

Sequence ElectricityFlow::StartFlowElectricity() {
  if (electricityOrbs.empty() || !startPoint || !endPoint) {
    Log::Error("ElectricityFlow '" + name() + "' needs orbs, a start point and an end point");
    co_return;
  }
  Tweens& tweens = world().module<Tweens>();
  for (;;) {
    // With four orbs a round lasts 4 x 1.5 = 6 s, exactly one trip; with fewer, an orb is pulled
    // back to the start mid-trip.
    for (const Ref<GameObject>& orb : electricityOrbs) {
      if (orb && startPoint && endPoint) {
        // The orb's last trip ends in this very frame; its callback must not put out the new one.
        tweens.KillTweensOf(*orb);
        orb->transform().SetPosition(startPoint->transform().position());
        orb->SetActive(true);
        Ref<GameObject> lit = orb;
        tweens.Move(orb->transform(), endPoint->transform().position(), kTripSeconds).OnComplete([lit] {
          if (lit) lit->SetActive(false);
        });
      }
      // Waits even for a missing orb, which keeps the spacing and stops the endless loop from
      // spinning without a pause.
      co_await Wait(kOrbGap);
    }
  }
}

}  // namespace fy
