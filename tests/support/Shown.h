#pragma once
#include <string>
#include <vector>

#include "content/CoreFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fy::testing {

/// Which of `hints` are showing, by index, as "0 3 5" (empty when none is).
inline std::string HintsShown(const std::vector<Ref<GameObject>>& hints) {
  std::string out;
  for (size_t k = 0; k < hints.size(); ++k)
    if (hints[k] && hints[k]->activeSelf()) out += (out.empty() ? "" : " ") + std::to_string(k);
  return out;
}

/// Whether the upgrade panel at `index` of the core fixture is showing.
inline bool PanelShown(const CoreFixture& core, int index) {
  return core.panels[static_cast<size_t>(index)].root->activeSelf();
}

}  // namespace fy::testing
