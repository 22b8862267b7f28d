#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace fy {

/// Move-only callable with inline storage: a callable of up to `Capacity` bytes (a lambda
/// capturing a few pointers, or a std::function) is kept in place without a heap
/// allocation; larger ones fall back to the heap. Moving relocates the stored callable.
template <class Sig, std::size_t Capacity = 32>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  SmallFunction(F&& f) {
    if constexpr (requires(const D& d) { d == nullptr; }) {
      if (f == nullptr) return;  // a null function pointer or an empty std::function stays empty
    }
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      invoke_ = [](void* p, Args... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); };
      if constexpr (!std::is_trivially_copyable_v<D>) manage_ = &ManageInline<D>;
    } else {
      D* heap = new D(std::forward<F>(f));
      std::memcpy(buf_, &heap, sizeof heap);  // NOLINT(bugprone-sizeof-expression): the pointer itself is stored
      invoke_ = [](void* p, Args... a) -> R {
        D* h;
        std::memcpy(&h, p, sizeof h);  // NOLINT(bugprone-sizeof-expression): the pointer itself is stored
        return (*h)(std::forward<Args>(a)...);
      };
      manage_ = &ManageHeap<D>;
    }
  }

  SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }
  /// Calls the stored callable; it must not be empty.
  R operator()(Args... a) const { return invoke_(const_cast<unsigned char*>(buf_), std::forward<Args>(a)...); }

  /// Destroys the stored callable, leaving this empty.
  void Reset() {
    if (manage_) manage_(buf_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

  /// True when a callable of type F is kept without a heap allocation.
  template <class F>
  static constexpr bool kInline = sizeof(F) <= Capacity &&
                                  alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;

 private:
  // `src` null: destroy the callable at `dst`; else move-construct it from `src` into `dst`
  // and destroy the one at `src`.
  using Manage = void (*)(unsigned char* dst, unsigned char* src);

  template <class D>
  static void ManageInline(unsigned char* dst, unsigned char* src) {
    if (src) {
      D* from = std::launder(reinterpret_cast<D*>(src));
      ::new (static_cast<void*>(dst)) D(std::move(*from));
      from->~D();
    } else {
      std::launder(reinterpret_cast<D*>(dst))->~D();
    }
  }
  template <class D>
  static void ManageHeap(unsigned char* dst, unsigned char* src) {
    if (src) {
      std::memcpy(dst, src, sizeof(D*));  // NOLINT(bugprone-sizeof-expression): the pointer itself is moved
    } else {
      D* h;
      std::memcpy(&h, dst, sizeof h);  // NOLINT(bugprone-sizeof-expression): the pointer itself is stored
      delete h;
    }
  }

  void MoveFrom(SmallFunction& o) noexcept {
    if (o.manage_)
      o.manage_(buf_, o.buf_);
    else if (o.invoke_)
      std::memcpy(buf_, o.buf_, Capacity);
    invoke_ = o.invoke_;
    manage_ = o.manage_;
    o.invoke_ = nullptr;
    o.manage_ = nullptr;
  }

  alignas(void*) unsigned char buf_[Capacity];
  R (*invoke_)(void*, Args...) = nullptr;
  Manage manage_ = nullptr;
};

}  // namespace fy
