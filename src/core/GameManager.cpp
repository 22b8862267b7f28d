/*
 * Registers the settings component in `instance`, where the button tinting finds it.
 */
#include "core/GameManager.h"

namespace fy {

void GameManager::Awake() { instance = this; }

}  // namespace fy
