#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace fy {

/// Registry base for a manager that the scene holds once: `class MoneyManager : public
/// Singleton<MoneyManager>`. The handle is weak, so it reads empty once the component is
/// destroyed (a scene reload) and the next Instance() searches again.
template <class T>
class Singleton : public Behaviour<T> {
 public:
  /// The registered component; empty before registration or once it is destroyed.
  static inline Ref<T> _instance;

  /// The live T: the registered one, else the first T on an active object of the current
  /// world (cached). Null when the scene has none; the search is repeated on the next call.
  static T* Instance() {
    if (!_instance) _instance = World::current().FindObjectOfType<T>();
    return _instance.get();
  }

  /// Registers this component, replacing whatever was registered before. A subclass that
  /// overrides Awake without calling this one is found by the search instead.
  void Awake() override { _instance = static_cast<T*>(this); }
};

}  // namespace fy
