#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Marks a crusher buy spot in the content; it has no behaviour of its own (the tap on the
/// spot reaches CrusherSceneManager::UnlockCrusher through the building taps).
class BuyCrusher : public Behaviour<BuyCrusher> {};

}  // namespace fy
