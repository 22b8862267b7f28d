#pragma once
#include "platform/core/Ref.h"

namespace fy {

class Transform;
class World;

/// The ships' water where the trucks' roads cross it: world x of its banks (the quays'
/// outer edges) and the z span the ships use.
struct CanalCrossings {
  float west = 14.25f, east = 23.75f;
  float south = -100, north = -12;
};

/// For the eye only (a window's world): cuts each drawn road strip that runs across the
/// water at the banks and carries it over on a lifting bridge, whose leaves stand up while
/// one of `ships`' active children sails near. The strips' objects (and any collider of
/// theirs) stay; only what is drawn over the water goes.
void BuildCanalBridges(World& w, const CanalCrossings& canal, Ref<Transform> ships);

}  // namespace fy
