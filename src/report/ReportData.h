#pragma once
#include <string>
#include <vector>

#include "report/RunResult.h"

namespace fy {

/// The q-quantile (0..1) of `values` with linear interpolation; 0 when empty.
double Quantile(std::vector<double> values, double q);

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
