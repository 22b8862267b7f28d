/*
 * Queues tagged pieces with the game time at which each must go; Update hides those that are due
 * and drops their entries.
 */
#include "sidescenes/FriesBasket.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace fy {

void FriesBasket::OnTriggerEnter(Collider& other) {
  GameObject& piece = other.gameObject();
  if (!piece.CompareTag("Fries") && !piece.CompareTag("FriedFries")) return;
  // A piece that bounces out and back keeps its first landing time.
  for (const Landed& l : landed_)
    if (l.piece == &piece) return;
  // The due time is fixed on landing: at 10 s with a delay of 1.5 it is 11.5.
  landed_.push_back({Ref<GameObject>(piece), Time::time() + delay});
}

void FriesBasket::Update() {
  const double now = Time::time();
  std::erase_if(landed_, [now](const Landed& l) {
    if (!l.piece) return true;
    if (l.due > now) return false;
    l.piece->SetActive(false);
    return true;
  });
}

}  // namespace fy
