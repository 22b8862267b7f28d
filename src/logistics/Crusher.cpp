/*
 * Turns junk that enters the trigger into a pile of chunks taken from a pool built once in Start.
 * OnTriggerEnter filters the item and queues two tweens, whose callbacks carry the rest: BurstAt
 * plays the dust when the first ends, and Crush releases a pile when the second does. PickPile
 * finds that pile by stepping through scrapItemsList1, so its order, one round of all templates
 * after another, must stay as Start lays it out.
 */
#include "logistics/Crusher.h"

#include <array>
#include <string>
#include <string_view>

#include "logistics/MoveSceneObject.h"
#include "logistics/ObjectID.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace fy {

namespace {
constexpr std::array<std::string_view, 7> kAcceptedTags{"scrapableObject", "Crusher1", "Crusher2", "Crusher3",
                                                        "Crusher4",        "Crusher5", "Crusher6"};
}  // namespace

void Crusher::Start() {
  if (!crushMovePos) {
    Log::Error("Crusher '" + name() + "' has no crushMovePos; it swallows nothing");
    return;
  }
  World& w = world();
  GameObject& parent = w.CreateGameObject("CrushedParent");
  const Vec3 at = crushMovePos->position();
  for (int round = 0; round < kRounds; ++round) {
    for (const Ref<GameObject>& tmpl : scrapItems) {
      if (!tmpl) continue;
      GameObject& copy = w.Instantiate(*tmpl, at, w.random().rotation(), &parent.transform());
      copy.SetActive(false);
      scrapItemsList1.emplace_back(&copy);
    }
  }
}

bool Crusher::AcceptsTag(const GameObject& item) {
  for (std::string_view t : kAcceptedTags)
    if (item.CompareTag(t)) return true;
  return false;
}

void Crusher::OnTriggerEnter(Collider& other) {
  GameObject& item = other.gameObject();
  // An empty pool also covers a crusher without crushMovePos, since Start then builds nothing and
  // the second tween below would have no target.
  if (!AcceptsTag(item) || !item.GetComponent<ObjectID>() || scrapItemsList1.empty()) return;
  // Dropping the tag makes AcceptsTag fail if the same item enters again, so it is not drawn in
  // and crushed twice.
  item.tag = "Untagged";
  Tweens& tweens = world().module<Tweens>();
  Ref<Crusher> self(this);
  Ref<GameObject> scrap(&item);
  // Ends 1.5 s after entry (0.5 + 1.0); the second tween ends at 2.6 s (1.3 + 1.3).
  tweens.Move(item.transform(), transform().position(), 1.0f).SetDelay(0.5f).OnComplete([self, scrap] {
    if (self && scrap) self->BurstAt(*scrap);
  });
  tweens.Move(item.transform(), crushMovePos->position(), 1.3f).SetDelay(1.3f).OnComplete([self, scrap] {
    if (self && scrap) self->Crush(*scrap);
  });
}

void Crusher::BurstAt(const GameObject& item) {
  if (!destroyParticles) return;
  Transform& fx = destroyParticles->transform();
  const Vec3 p = item.transform().position();
  fx.SetPosition(Vec3(p.x, fx.position().y, p.z));
  destroyParticles->Play();
}

GameObject* Crusher::PickPile(int objectID) const {
  const int size = static_cast<int>(scrapItemsList1.size());
  if (objectID < 0 || objectID >= size) return nullptr;
  int index = objectID;
  for (int k = 0; k < kRounds; ++k) {
    const GameObject* pile = scrapItemsList1[static_cast<size_t>(index)].get();
    // Kind 3 tries entries 3, 15, 27 and 39 and stops at 51, because 51 + 12 lies past 59, the
    // last index of a full pool.
    if (pile && pile->activeSelf() && index + kKinds <= size - 1) index += kKinds;
  }
  return scrapItemsList1[static_cast<size_t>(index)].get();
}

void Crusher::Crush(GameObject& item) {
  const ObjectID* id = item.GetComponent<ObjectID>();
  GameObject* pile = id ? PickPile(id->objectID) : nullptr;
  if (!pile) {
    Log::Error("Crusher '" + name() + "' has no pile for '" + item.name + "'");
  } else {
    if (pile->transform().childCount() > 0) pile->transform().GetChild(0)->gameObject().SetActive(true);
    // Shown before it is placed, as the release starts on activation; a pile reused while
    // active keeps its running release and only moves.
    pile->SetActive(true);
    if (crushMovePos) pile->transform().SetPositionAndRotation(crushMovePos->position(), world().random().rotation());
    if (auto* mover = pile->GetComponent<MoveSceneObject>()) mover->jumpPos = crushSpawnPos;
  }
  // Runs even when no pile was found, so the junk does not stay lying in the mouth.
  item.SetActive(false);
}

}  // namespace fy
