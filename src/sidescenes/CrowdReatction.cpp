/*
 * Update does two separate jobs: it sends the agent the target's current position again each frame
 * while MakeEffect is set, so a moving target is followed, and it keeps a single UpdateFace
 * sequence going. updatedFaces links the two: Update raises it before starting the sequence, and
 * the sequence clears it as its last step, which lets a later Update start the next one.
 */
#include "sidescenes/CrowdReatction.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/NavigationAgent.h"

namespace fy {

void CrowdReatction::Start() {
  Transform& t = transform();
  for (int child = 3; child <= 5; ++child) {
    if (child < t.childCount())
      objectsToActivate.emplace_back(t.GetChild(child)->gameObject());
    else
      Log::Error("CrowdReatction on '" + name() + "' has no child " + std::to_string(child) + " to use as a face");
  }
  // The index counts authored entries too: with none, face 1 is child 4; with two, it is the
  // second authored one.
  if (objectsToActivate.size() > 1 && objectsToActivate[1])
    objectsToActivate[1]->SetActive(true);
  else
    Log::Error("CrowdReatction on '" + name() + "' has no face 1 to show");
  if (GameObject* target = GameObject::Find("Target"))
    targetPosition = &target->transform();
  else
    Log::Error("CrowdReatction on '" + name() + "': the scene has no object named \"Target\"");
  navAgent = gameObject().GetComponent<NavigationAgent>();
  if (!navAgent) Log::Error("CrowdReatction on '" + name() + "' has no NavigationAgent");
}

void CrowdReatction::Update() {
  if (MakeEffect && navAgent && targetPosition) navAgent->SetDestination(targetPosition->position());
  if (!updatedFaces) {
    updatedFaces = true;
    StartSequence(UpdateFace(), "UpdateFace");
  }
}

Sequence CrowdReatction::UpdateFace() {
  co_await Wait(world().random().Range(1.0f, 2.6f));
  if (!objectsToActivate.empty()) {
    // The draw ignores the face now showing, so the same one may come up again and nothing visibly
    // changes.
    const size_t shown = static_cast<size_t>(world().random().Range(0, static_cast<int>(objectsToActivate.size())));
    for (size_t k = 0; k < objectsToActivate.size(); ++k)
      if (GameObject* face = objectsToActivate[k].get()) face->SetActive(k == shown);
  }
  co_await Wait(world().random().Range(1.6f, 3.6f));
  updatedFaces = false;
}

}  // namespace fy
