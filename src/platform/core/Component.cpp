/*
 * Gives a component its access to the object and world it is attached to, and forwards its enabled
 * changes, sequences and delayed calls there. The component holds only flags and the ids of its
 * sequences; the world's scheduler runs them, and the world keeps the delayed calls.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

// Only the enabled flag is carried over; the owner, awake state and running sequences of the
// original are not.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

// These accessors follow gameObject_ unchecked, so they need an attached component; a constructor
// is too early for them.
Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before attachment only the flag is stored; GameObject::Attach reports the component to the
  // world later.
  if (gameObject_) world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return gameObject_ && enabled_ && awoken_ && !destroyed_ && gameObject_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence seq, std::string name) {
  // enabled_ is not tested, so a disabled component on an active object can still start sequences.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::Error("Sequence '" + name + "' could not be started because the object '" +
               (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return world().scheduler().Start(this, std::move(seq), std::move(name));
}

void Component::StopSequence(SequenceHandle handle) {
  if (!gameObject_) return;
  Scheduler& s = world().scheduler();
  // A handle to another component's sequence is ignored, so a component can stop only its own.
  if (s.OwnerOf(handle) == this) s.Stop(handle);
}

void Component::StopSequence(std::string_view name) {
  if (!gameObject_) return;
  Scheduler& s = world().scheduler();
  // Copy: stopping edits the list.
  const std::vector<uint32_t> ids = sequenceIds_;
  for (uint32_t id : ids) s.StopById(id, this, name, false);
}

void Component::StopAllSequences() {
  if (!gameObject_ || sequenceIds_.empty()) return;
  Scheduler& s = world().scheduler();
  const std::vector<uint32_t> ids = sequenceIds_;
  for (uint32_t id : ids) s.StopById(id, this, {}, true);
}

bool Component::IsSequenceRunning(SequenceHandle handle) const {
  return gameObject_ && world().scheduler().OwnerOf(handle) == this;
}

void Component::Invoke(std::string name, double delay, std::function<void()> fn, Clock clock) {
  // Unlike the sequence calls, the invoke calls have no owner check and must not run before the
  // component is attached.
  world().AddInvoke(*this, std::move(name), delay, std::move(fn), clock);
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvokes(*this, name, false); }
void Component::CancelInvoke() { world().CancelInvokes(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().HasInvoke(*this, name, false); }
bool Component::IsInvoking() const { return world().HasInvoke(*this, {}, true); }

}  // namespace fy
