// Kept apart from KeyValueStore.cpp so that the store builds without the world.
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace fy {

KeyValueStore& KeyValueStore::current() { return World::current().store(); }

}  // namespace fy
