/*
 * Keeps scene builders by build index and notes which to load; a later valid request replaces one
 * still pending.
 */
#include "platform/scene/SceneManager.h"

#include "platform/log/Log.h"

namespace fy {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  scenes_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

const std::string& SceneManager::NameOf(int buildIndex) const {
  // Static, so the reference returned for an unknown index stays valid after the call.
  static const std::string kNone;
  auto it = scenes_.find(buildIndex);
  return it == scenes_.end() ? kNone : it->second.name;
}

void SceneManager::LoadScene(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  pending_ = buildIndex;
}

}  // namespace fy
