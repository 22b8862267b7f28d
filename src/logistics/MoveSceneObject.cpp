/*
 * Plays one pile's release on each activation: chunks return to the pile's origin, then appear and
 * jump away one by one. When the timer ends the pile deactivates itself, which marks it free for
 * the crusher's pool.
 */
#include "logistics/MoveSceneObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace fy {

void MoveSceneObject::OnEnable() {
  for (const Ref<GameObject>& chunk : chunks)
    if (chunk) chunk->transform().SetLocalPosition(Vec3(0));
  timer = kLifeSeconds;
  StartSequence(jumpChunks(), "jumpChunks");
}

void MoveSceneObject::Update() {
  if (timer > 0) {
    timer -= Time::deltaTime();
    return;
  }
  timer = kLifeSeconds;
  gameObject().SetActive(false);
}

Sequence MoveSceneObject::jumpChunks() {
  // Index loop: the list is authored content and does not change while the pile lives.
  for (size_t i = 0; i < chunks.size(); ++i) {
    // The wait comes before every entry, so the first chunk is delayed too and an empty entry
    // still costs its interval.
    co_await Wait(kChunkInterval);
    GameObject* chunk = chunks[i].get();
    if (!chunk) continue;
    chunk->SetActive(true);
    if (jumpPos) world().module<Tweens>().Jump(chunk->transform(), jumpPos->position(), 0.3f, 1, 0.1f, Space::World);
  }
}

}  // namespace fy
