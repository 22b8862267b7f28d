#pragma once
#include <cstdint>
#include <vector>

namespace fy {

/// What the paired differences of one measure say: how many pairs, their median, a 95 %
/// bootstrap interval for that median, and whether the effect is within the noise.
struct PairedSummary {
  int n = 0;
  double median = 0;
  double lo = 0, hi = 0;
  /// The interval holds 0: the seeds do not tell this difference from chance.
  bool withinNoise = true;
  /// Seeds that would put a difference of this size outside the noise (95 %), from the
  /// pairs' spread; -1 when there is no difference to find or too few pairs to tell.
  int seedsNeeded = -1;
};

/// b - a for every index where both are present (a value below 0 means "not reached").
std::vector<double> PairedDifferences(const std::vector<double>& a, const std::vector<double>& b);

/// The 2.5 % and 97.5 % percentiles of the median of `values` resampled with replacement
/// `resamples` times, from a generator seeded with `seed`: the same interval on every machine.
void BootstrapMedianInterval(const std::vector<double>& values, double& lo, double& hi, uint64_t seed = 1,
                             int resamples = 2000);

/// Summarises paired differences (see PairedSummary).
PairedSummary SummarisePaired(const std::vector<double>& diffs, uint64_t seed = 1);

}  // namespace fy
