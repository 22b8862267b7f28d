/*
 * Turns chunk values into pressed blocks: the trigger handler adds up the values and, at the
 * threshold, starts a sequence that waits, spawns a block and hands it to the pyramid. The total
 * is cleared before that wait, so chunks arriving during it count towards the next block.
 */
#include "logistics/ScrapDetector.h"

#include "logistics/ObjectID.h"
#include "logistics/PyramidStack.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace fy {

void ScrapDetector::OnTriggerEnter(Collider& other) {
  GameObject& chunk = other.gameObject();
  if (!chunk.CompareTag("scrap")) return;
  if (const ObjectID* id = chunk.GetComponent<ObjectID>()) {
    count += id->objectValue;
  } else {
    Log::Error("Chunk '" + chunk.name + "' reached the press without an ObjectID; it counts nothing");
  }
  // With RequiredCount 2, a count of 1 and a chunk worth 3 make 4: one block is started and the
  // count returns to 0, not 2.
  if (count >= RequiredCount) {
    if (pressingMachineAnimator) {
      if (auto* animator = pressingMachineAnimator->GetComponent<Animator>()) animator->SetTrigger("press");
    }
    count = 0;
    StartSequence(SpawnPressedBlock(), "SpawnPressedBlock");
  }
  // Hidden rather than destroyed, so that the pile holding the chunk can show it again.
  chunk.SetActive(false);
}

Sequence ScrapDetector::SpawnPressedBlock() {
  if (pressedTemplates.empty()) {
    Log::Error("ScrapDetector '" + name() + "' has no pressed block templates");
    co_return;
  }
  const int r = world().random().Range(0, static_cast<int>(pressedTemplates.size()));
  co_await Wait(kPressSeconds);
  if (DustParticle) {
    DustParticle->Clear();
    DustParticle->SetTime(0);
    DustParticle->Play();
  }
  const GameObject* tmpl = pressedTemplates[static_cast<size_t>(r)].get();
  if (!tmpl || !instantiatePos2) co_return;
  GameObject& block = world().Instantiate(*tmpl, instantiatePos2->position(), instantiatePos2->rotation());
  // The block may come from an inactive template; on the pyramid it is always shown.
  block.SetActive(true);
  PyramidStack* pyramid = stack ? stack->GetComponent<PyramidStack>() : nullptr;
  if (!pyramid) {
    Log::Error("ScrapDetector '" + name() + "' has no PyramidStack on its stack object");
    // Without a pyramid to list it, the block would be left lying at the press.
    world().Destroy(block);
    co_return;
  }
  pyramid->AddToStack(block);
}

}  // namespace fy
