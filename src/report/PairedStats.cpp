/*
 * Judges whether paired differences are more than chance: SummarisePaired takes their median, has
 * BootstrapMedianInterval resample them for an interval around it, and estimates from their spread
 * how many seeds would settle the matter.
 */
#include "report/PairedStats.h"

#include <cmath>

#include "platform/core/Random.h"
#include "report/ReportData.h"

namespace fy {

std::vector<double> PairedDifferences(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] >= 0 && b[i] >= 0) out.push_back(b[i] - a[i]);
  return out;
}

void BootstrapMedianInterval(const std::vector<double>& values, double& lo, double& hi, uint64_t seed, int resamples) {
  lo = hi = 0;
  if (values.empty()) return;
  Random random(seed);  // the same numbers for a seed on every machine
  std::vector<double> medians, pick(values.size());
  medians.reserve(static_cast<size_t>(resamples));
  for (int r = 0; r < resamples; ++r) {
    // Every slot is drawn afresh, so pick can be reused from round to round.
    for (double& v : pick) v = values[random.Next() % values.size()];
    medians.push_back(Quantile(pick, 0.5));
  }
  lo = Quantile(medians, 0.025);
  hi = Quantile(medians, 0.975);
}

PairedSummary SummarisePaired(const std::vector<double>& diffs, uint64_t seed) {
  PairedSummary s;
  s.n = static_cast<int>(diffs.size());
  if (diffs.empty()) return s;
  s.median = Quantile(diffs, 0.5);
  BootstrapMedianInterval(diffs, s.lo, s.hi, seed);
  s.withinNoise = s.lo <= 0 && s.hi >= 0;
  if (s.n >= 2 && s.median != 0) {
    // With sd 10 and median 5, z is 1.96 * 1.2533 * 10 / 5 = 4.91 and z * z is 24.1, so 25 seeds.
    // One pair has no spread, and a zero median would divide by 0.
    double mean = 0, var = 0;
    for (double d : diffs) mean += d;
    mean /= s.n;
    for (double d : diffs) var += (d - mean) * (d - mean);
    const double sd = std::sqrt(var / (s.n - 1));
    // A median wanders about 1.25 times as far as a mean of the same values.
    const double z = 1.96 * 1.2533 * sd / std::fabs(s.median);
    s.seedsNeeded = std::max(2, static_cast<int>(std::ceil(z * z)));
  }
  return s;
}

}  // namespace fy
