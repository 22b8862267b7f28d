#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace fy {

/// Content's stand-in for animation events and buttons: calls each entry at a game time
/// after its first activation, once or again and again.
class SideSceneCues final : public Behaviour<SideSceneCues> {
 public:
  /// One scheduled call.
  struct Call {
    /// Names the call's sequence (StopSequence(name) ends it).
    std::string name;
    /// Game seconds after first activation.
    double at = 0;
    /// Game seconds between repeats; 0 or less calls once.
    double every = 0;
    std::function<void()> fn;
  };
  /// Calls in the order they were added.
  std::vector<Call> calls;

  /// Adds a call (content).
  SideSceneCues& Add(std::string name, double at, double every, std::function<void()> fn);
  /// Starts one timed sequence per call.
  void Start() override;

 private:
  Sequence Run(size_t index);
};

}  // namespace fy
