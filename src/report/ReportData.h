#pragma once
#include <string>
#include <vector>

#include "report/PairedStats.h"
#include "report/RunResult.h"

namespace fy {

/// The q-quantile (0..1) of `values` with linear interpolation; 0 when empty.
double Quantile(std::vector<double> values, double q);

/// A milestone as a designer reads it: "CrusherSpeedLevel0 3" -> "Crusher 1 speed 3",
/// "PowerHouseArea 1" -> "Power house bought"; unknown keys stay as they are.
std::string FriendlyName(const std::string& milestone);
/// The upgrade track of a milestone ("CrusherLevel0 3" -> "CrusherLevel0") and its level.
std::string TrackOf(const std::string& milestone, int* level = nullptr);
/// A track as a designer reads it: "CrusherLevel0" -> "Crusher 1 level".
std::string FriendlyTrack(const std::string& track);

/// A panel offer as a designer reads it: "crusher2.speed" -> "Crusher 2 speed", "income" ->
/// "Coin multiplier"; unknown ids stay as they are.
std::string FriendlyOffer(const std::string& offer);

/// Coins earned by a run (every area) by `playerSeconds` of its player's time, read off its
/// samples with linear interpolation; -1 when the run ended before then.
double EarnedAt(const RunResult& r, double playerSeconds);

/// The runs of a sweep, grouped by balance file and strategy, and the figures the page,
/// the CSV and the JSON show. Strategies and balance files keep the order they first
/// appear in.
class ReportData {
 public:
  /// The milestone of having bought every area.
  static constexpr const char* kAllAreas = "all areas";

  explicit ReportData(std::vector<RunResult> runs);

  const std::vector<RunResult>& runs() const { return runs_; }
  const std::vector<std::string>& balances() const { return balances_; }
  const std::vector<std::string>& strategies() const { return strategies_; }
  /// Every milestone some run reached, by the median time over all runs that reached it;
  /// "all areas" last.
  const std::vector<std::string>& milestones() const { return milestones_; }

  /// The runs of one balance file and strategy.
  std::vector<const RunResult*> Runs(const std::string& balance, const std::string& strategy) const;
  /// Game seconds at which each of those runs reached `milestone` (runs that did not are left out).
  std::vector<double> Times(const std::string& balance, const std::string& strategy,
                            const std::string& milestone) const;

  /// Percentiles 10, 50 and 90 of a quantity over the runs, at common times.
  struct Band {
    std::vector<double> t, p10, p50, p90;
  };
  /// Coins on hand over time (a run that ended early keeps its last count).
  Band Coins(const std::string& balance, const std::string& strategy) const;
  /// Median income of each area (RunResult::areas order) in coins a minute, over bins of `binSeconds`.
  std::vector<std::vector<double>> IncomePerArea(const std::string& balance, const std::string& strategy,
                                                 double binSeconds, std::vector<double>& binStarts) const;
  /// Names of the areas the runs measured income for.
  std::vector<std::string> Areas() const;

  /// Coins earned over player seconds (grid every `step`, as far as every run goes).
  Band Earned(const std::string& balance, const std::string& strategy, double step) const;
  /// Income in coins a player minute over the `window` before each grid time.
  Band Income(const std::string& balance, const std::string& strategy, double step, double window) const;
  /// Median level of `track` over player seconds (grid every `step`), 10-90 % band.
  Band Levels(const std::string& balance, const std::string& strategy, const std::string& track, double step) const;
  /// Every upgrade track some run bought a level of, in the order of first purchase.
  std::vector<std::string> Tracks() const;
  /// The player seconds every run of the sweep lasted at least.
  double ShortestPlayerSeconds() const;

  /// Key figures of one balance file and strategy (medians over its runs).
  struct Kpi {
    int n = 0;
    /// Earned by 15, 30 and 60 player minutes (-1: the runs were shorter).
    double earned[3] = {-1, -1, -1};
    double purchases = 0, areas = 0, idleMinutes = 0, playerPerGame = 1;
    /// Runs whose player got stuck.
    int stuck = 0;
  };
  Kpi Kpis(const std::string& balance, const std::string& strategy) const;

  /// One row of the comparison of two balance files for one strategy: medians of each
  /// file, how many runs reached it, and the per-seed paired difference (other - base).
  struct Comparison {
    std::string measure, strategy;
    bool earnings = false;
    double base = -1, other = -1;
    int baseReached = 0, otherReached = 0, baseRuns = 0, otherRuns = 0;
    PairedSummary diff;
  };
  /// Earnings first (by 15, 30 and 60 player minutes, as far as the runs go), then every
  /// milestone, for `other` against the first balance file.
  std::vector<Comparison> Compare(const std::string& other) const;

  /// What one kind of purchase was worth over the runs that valued it on forked copies.
  struct OfferValue {
    std::string offer;
    /// Purchases valued, and how many of them added nothing or lost income.
    int n = 0, dead = 0, harmful = 0;
    double medianPrice = 0;
    /// Income gained a game minute: median and 10-90 %.
    double gain = 0, gainLo = 0, gainHi = 0;
    /// Median game seconds to pay the price back; -1 when the median gain is not above 0.
    double payback = -1;
  };
  /// Every offer valued in the runs of one balance file and strategy, the best payback first.
  std::vector<OfferValue> Values(const std::string& balance, const std::string& strategy) const;

  /// A wait for a purchase: the median of the seconds since the purchase before it.
  struct Stall {
    std::string milestone;
    double medianWait = 0;
    double longestWait = 0;
    int runs = 0;
  };
  /// The `count` longest median waits of a strategy, longest first.
  std::vector<Stall> Stalls(const std::string& balance, const std::string& strategy, size_t count) const;

  /// The CSV: one row per run and milestone (and an "end" row per run).
  std::string Csv() const;
  /// The same rows and one summary per run, as JSON.
  std::string Json() const;

 private:
  std::vector<RunResult> runs_;
  std::vector<std::string> balances_, strategies_, milestones_;
};

}  // namespace fy
