/*
 * Deactivates the object of whatever collider enters the trigger, with no filter by tag.
 */
#include "logistics/DeactiveFallingObjects.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace fy {

void DeactiveFallingObjects::OnTriggerEnter(Collider& other) { other.gameObject().SetActive(false); }

}  // namespace fy
