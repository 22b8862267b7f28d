#pragma once
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

namespace fy {

/// Weak handle to an engine object: reads as empty once the target is destroyed.
/// Copying a handle during Instantiate remaps targets inside the copied tree.
/// `if (ref)` is the "still exists" test; never keep the raw pointer across a wait.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : token_(obj ? static_cast<const Object*>(obj)->lifeToken() : nullptr) { Retain(); }
  Ref(T& obj) : Ref(&obj) {}
  Ref(const Ref& o) : token_(Remapped(o.token_)) { Retain(); }
  Ref(Ref&& o) noexcept : token_(o.token_) {
    if (CloneMap::active()) {
      token_ = Remapped(o.token_);
      Retain();
    } else {
      o.token_ = nullptr;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}
  ~Ref() { Drop(); }

  Ref& operator=(const Ref& o) {
    if (this != &o) {
      LifeToken* t = Remapped(o.token_);
      if (t) t->Retain();
      Drop();
      token_ = t;
    }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      if (CloneMap::active()) return *this = static_cast<const Ref&>(o);
      Drop();
      token_ = o.token_;
      o.token_ = nullptr;
    }
    return *this;
  }

  /// The target, or null once destroyed.
  T* get() const { return token_ && token_->ptr ? static_cast<T*>(token_->ptr) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// Same target (two empty handles compare equal, as destroyed objects do).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  /// Downcast through dynamic_cast; empty when the target is of another type.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

 private:
  static LifeToken* Remapped(LifeToken* t) {
    if (CloneMap* m = CloneMap::active(); m && t) {
      if (LifeToken* r = m->Find(t)) return r;
    }
    return t;
  }
  void Retain() {
    if (token_) token_->Retain();
  }
  void Drop() {
    if (token_) token_->Release();
    token_ = nullptr;
  }
  LifeToken* token_ = nullptr;
};

/// Run-time state that a copied component must not inherit (caches, engine-side handles):
/// copying yields a default-constructed value.
template <class T>
struct NoCopy {
  T value{};
  NoCopy() = default;
  NoCopy(const NoCopy&) {}
  NoCopy& operator=(const NoCopy&) { return *this; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
};

}  // namespace fy
