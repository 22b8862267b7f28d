#pragma once
#include <array>
#include <string>
#include <vector>

namespace fy {

struct MainScene;
class World;

/// Measures a run for the balancing report, from outside the player: the coins and the
/// income of each area over time. Payouts are told apart by the area whose paid counter
/// moved in the same frame; the rest (stacked blocks) is the crusher yard's.
class RunSampler {
 public:
  /// Areas in the order of `Sample::earned`.
  static constexpr const char* kAreas[] = {"yard", "factory", "power", "ship", "plane"};
  static constexpr size_t kAreaCount = 5;
  /// Game seconds between two samples.
  static constexpr double kEvery = 15;

  struct Sample {
    double t = 0;
    /// Player (wall-clock) seconds since the run began.
    double real = 0;
    long long coins = 0;
    /// Coins earned since the run began, by area.
    std::array<long long, kAreaCount> earned{};
  };

  RunSampler(World& world, const MainScene& scene);
  /// Call after every frame.
  void AfterFrame();

  const std::vector<Sample>& samples() const { return samples_; }

 private:
  std::array<int, 4> Counters() const;

  World& world_;
  const MainScene& scene_;
  double start_ = -1;
  double realStart_ = 0;
  double next_ = 0;
  long long coins_ = 0;
  std::array<int, 4> counters_{};
  Sample now_;
  std::vector<Sample> samples_;
};

}  // namespace fy
