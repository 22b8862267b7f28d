/*
 * Takes the first CrowdReatction object to enter the trigger, stops its agent, then tweens it to
 * the spot and sets its idle flag when the move completes. FirstCharacter doubles as the latch
 * that turns later entrants away.
 */
#include "sidescenes/FightRangeDetector.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "sidescenes/CrowdReatction.h"
#include "sidescenes/LookTween.h"

namespace fy {

void FightRangeDetector::OnTriggerEnter(Collider& other) {
  GameObject& bystander = other.gameObject();
  if (!bystander.GetComponent<CrowdReatction>() || FirstCharacter) return;
  // Set before the spot is checked, so the place is used up even when there is nowhere to pull the
  // bystander.
  FirstCharacter = &bystander;
  if (auto* agent = bystander.GetComponent<NavigationAgent>()) agent->Stop();
  if (!FirstCharacterPos) {
    Log::Error("FightRangeDetector on '" + name() + "' has no FirstCharacterPos: '" + bystander.name +
               "' stops where it stands");
    return;
  }
  Transform& t = bystander.transform();
  const Vec3 spot = FirstCharacterPos->position();
  TurnToLook(t, spot, 0.03f);
  // The completion runs 3 s later; a Ref lets it notice that the bystander was destroyed
  // meanwhile.
  Ref<GameObject> taken(bystander);
  world().module<Tweens>().Move(t, spot, 3.0f).OnComplete([taken] {
    if (!taken) return;
    if (auto* animator = taken->GetComponent<Animator>())
      animator->SetBool("idle", true);
    else
      Log::Error("FightRangeDetector: bystander '" + taken->name + "' has no Animator to stand idle");
  });
}

}  // namespace fy
