#pragma once
#include <atomic>
#include <cstdint>

namespace fy {

namespace physics_detail {
/// Moves on with every change of a collider or rigid body setting, in any world: while it
/// stands still the physics sync has no settings to compare.
inline std::atomic<uint32_t> settingsEpoch{0};
}  // namespace physics_detail

/// A setting of a collider or rigid body: reads as its value (`get()` or `->` for its members);
/// assigning a different value is what makes the next step or ray cast compare settings again.
template <class T>
class PhysicsSetting {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): content writes these as plain values
  constexpr PhysicsSetting(const T& v) : value_(v) {}
  PhysicsSetting(const PhysicsSetting&) = default;
  PhysicsSetting& operator=(const PhysicsSetting& other) { return *this = other.value_; }
  PhysicsSetting& operator=(const T& v) {
    if (!(v == value_)) {
      value_ = v;
      physics_detail::settingsEpoch.fetch_add(1, std::memory_order_relaxed);
    }
    return *this;
  }
  // NOLINTNEXTLINE(google-explicit-constructor): reads as the value
  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_;
};

}  // namespace fy
