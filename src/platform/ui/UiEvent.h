#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// Handlers of a widget event (a button's press), called in the order they were added.
/// A member-function handler holds its component by weak handle: it is skipped once the
/// component is gone, and Instantiate points it at the copy when the component is inside
/// the copied tree. A plain callable is copied as it is: never let it capture a raw pointer
/// into a template that gets instantiated.
class UiEvent {
 public:
  /// Adds a plain callable.
  void AddListener(std::function<void()> fn) {
    listeners_.push_back(Listener{Ref<Component>(), false, [f = std::move(fn)](Component*) { f(); }});
  }
  /// Adds a member function of a component: `button.onClick.AddListener(*this, &Shop::Buy)`.
  template <class T>
  void AddListener(T& target, void (T::*fn)()) {
    static_assert(std::is_base_of_v<Component, T>, "member handlers must belong to a component");
    listeners_.push_back(Listener{Ref<Component>(&target), true, [fn](Component* c) { (static_cast<T*>(c)->*fn)(); }});
  }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every handler. Handlers may add or remove handlers or destroy the widget: the
  /// list is copied before the first call, and changes take effect at the next Invoke.
  void Invoke() const {
    if (listeners_.empty()) return;
    const std::vector<Listener> calls = listeners_;
    for (const Listener& l : calls) {
      if (!l.bound) {
        l.call(nullptr);
      } else if (Component* c = l.target.get()) {
        l.call(c);
      }
    }
  }

 private:
  struct Listener {
    Ref<Component> target;
    bool bound = false;
    std::function<void(Component*)> call;
  };
  std::vector<Listener> listeners_;
};

}  // namespace fy
