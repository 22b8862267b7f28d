#pragma once
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace fy {

/// One component lookup kept between frames, for code that would otherwise repeat it every
/// frame: `find` runs again only when the watched transform's subtree gained or lost objects or
/// components or had children reordered since the last run (its hierarchyVersion moved), or
/// when another transform is watched. Only for lookups that do not depend on which objects are
/// active: activation does not move the version. Instantiate does not copy what was found; the
/// copy looks again on its first Get.
template <class T>
class CachedLookup {
 public:
  /// What `find()` returns for `watched` now (a T* or null), from the last run while valid.
  template <class Find>
  T* Get(Transform& watched, Find&& find) {
    State& s = state_.value;
    const uint32_t version = watched.hierarchyVersion();
    if (s.watched.get() != &watched || s.version != version) {
      s.found = find();
      s.watched = &watched;
      s.version = version;
    }
    return s.found.get();
  }

 private:
  struct State {
    Ref<Transform> watched;
    uint32_t version = 0;
    Ref<T> found;
  };
  NoCopy<State> state_;
};

}  // namespace fy
