#pragma once
#include <string>
#include <vector>

namespace fy {

/// One key of a balance file varied over factors: "factory.robotSpeedPrices[0]=0.5x..2x:5".
struct SweepSpec {
  /// Dots name objects, "[i]" an array element; a path to an array scales every element.
  std::string path;
  double lo = 0.5, hi = 2;
  int steps = 5;

  /// The factors, spaced evenly on a log scale from lo to hi (1 among them when lo < 1 < hi
  /// and the steps are odd around it).
  std::vector<double> Factors() const;
};

/// Parses "PATH=LOx..HIx[:STEPS]". Returns "" or a one-line reason.
std::string ParseSweepSpec(const std::string& text, SweepSpec& out);

/// The label of a variant's balance file, which is also its file name without ".json":
/// "vary~factory.robotSpeedPrices[0]~x0.5". The report reads sweeps back from it.
std::string SweepLabel(const std::string& path, double factor);
/// Reads a label made by SweepLabel; false for any other label.
bool ParseSweepLabel(const std::string& label, std::string& path, double& factor);

/// Writes one balance file into `dir` for every factor of `sweep` but 1: `base` with the
/// number(s) at the path scaled (whole numbers stay whole). Appends their paths to `out`.
/// Returns "" or a one-line reason (a path the file does not have, a value that is no number).
std::string WriteSweepVariants(const std::string& base, const SweepSpec& sweep, const std::string& dir,
                               std::vector<std::string>& out);

}  // namespace fy
