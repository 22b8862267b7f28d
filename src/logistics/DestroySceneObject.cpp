/*
 * Ends its object's life after a fixed delay: Start schedules DestroyTheObject, which removes the
 * whole game object.
 */
#include "logistics/DestroySceneObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fy {

void DestroySceneObject::Start() { Invoke("DestroyTheObject", kDelaySeconds, &DestroySceneObject::DestroyTheObject); }

void DestroySceneObject::DestroyTheObject() { world().Destroy(gameObject()); }

}  // namespace fy
