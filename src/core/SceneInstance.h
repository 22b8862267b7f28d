#pragma once
#include <string>
#include <string_view>

#include "platform/log/Log.h"

namespace fy {

/// The live component registered in `T::instance`, or null after one error line
/// "<who>the scene has no <name><rest>", e.g. SceneInstance<LevelManager>("UIManager: ",
/// "LevelManager", "; reloading without saving the level"). For a component the caller
/// cannot do its work without; where its absence is normal, read `T::instance` directly.
template <class T>
T* SceneInstance(std::string_view who, std::string_view name, std::string_view rest) {
  if (T* found = T::instance.get()) return found;
  Log::Error(std::string(who) + "the scene has no " + std::string(name) + std::string(rest));
  return nullptr;
}

}  // namespace fy
