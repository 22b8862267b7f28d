#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Collider;
class GameObject;
class PyramidStack;
class TransportTruck;

/// A trigger on the truck route in the crusher yard: halts each passing truck, moves the
/// blocks of every pyramid of the yard that fits whole onto it (0.1 s a block), lets it
/// drive on and stays busy 3 s more. Switched off in the middle of a loading, it settles
/// the pyramid it was emptying and releases the truck.
class TruckLoader : public Behaviour<TruckLoader> {
 public:
  /// Seconds between two blocks moving onto the truck.
  static constexpr float kSecondsPerBlock = 0.1f;
  /// Seconds the loader stays busy after sending a truck on.
  static constexpr float kCooldownSeconds = 3;

  /// Every active pyramid of the scene, gathered at the start of each loading.
  std::vector<Ref<PyramidStack>> stack;
  /// The truck being loaded.
  Ref<TransportTruck> truck;
  /// Nothing reads it.
  float currentTruckSpeed = 0;
  /// True from a truck's arrival until 3 s after it has been sent on.
  bool triggerUnAvailable = false;

  /// Begins a loading when a truck (on the collider's object or an ancestor) arrives while
  /// the loader is idle.
  void OnTriggerEnter(Collider& other) override;
  /// Settles a loading cut short and releases its truck.
  void OnDisable() override;

  /// The loading: halt the truck, load every pyramid that fits whole, release the truck,
  /// then clear triggerUnAvailable 3 s later.
  Sequence LoadTruck();
  /// Enables or disables the truck's TransportTruck and its path follower.
  void EnableDisableTruck(bool valueToSet);
  /// Enables the loader's box trigger again.
  void ResetCollider();

  /// True while a truck is held by this loader.
  bool loading() const { return state_->loading; }

 private:
  /// What a loading in progress has done so far, so that a cut-short loading can be settled.
  struct Progress {
    bool loading = false;
    Ref<PyramidStack> pyramid;
    std::vector<Ref<GameObject>> moved;
  };
  void FinishPyramid();
  NoCopy<Progress> state_;
};

}  // namespace fy
