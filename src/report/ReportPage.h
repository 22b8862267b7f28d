#pragma once
#include <string>

namespace fy {

class ReportData;

/// What the page says about how it was made.
struct ReportPageInfo {
  /// The command that made the sweep, shown at the top.
  std::string command;
  /// Game seconds a run was given.
  double seconds = 0;
};

/// The balancing report as one self-contained XHTML page (inline SVG, no scripts, no
/// outside resources): coins over time with the median and the 10-90 % band, time to
/// each milestone as box plots, income per area over time, the longest waits for a
/// purchase, a table of medians and, with two or more balance files, their differences.
std::string ReportPage(const ReportData& data, const ReportPageInfo& info);

/// Game seconds as a person reads them: "45 s", "12:05", "1:02:03".
std::string ClockText(double seconds);

}  // namespace fy
