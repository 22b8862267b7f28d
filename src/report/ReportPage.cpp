/*
 * Builds a balancing report as one self-contained HTML string, with every chart drawn as inline
 * SVG. ReportPage walks the sections in reading order, asks ReportData for bands, comparisons and
 * times, and passes them to helpers that return markup fragments for it to append. The chart
 * helpers lay out the legend first, because its row count sets the height and top margin that Axes
 * then uses to map values to pixels. Plain names are escaped where they enter the markup, while
 * finished fragments are inserted as they are. Colours come from a strategy's or balance file's
 * position in ReportData, so a given name keeps its colour across sections.
 */
#include "report/ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "report/BalanceSweep.h"
#include "report/ReportData.h"

namespace fy {

namespace {

// Indexed by a strategy's position modulo the array size, so a seventh strategy gets the first
// colour again.
constexpr const char* kStrategyColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#8c564b", "#e377c2"};
// One colour per balance file, so that an A/B chart reads at a glance: the first file blue.
constexpr const char* kBalanceColours[] = {"#1f77b4", "#d62728", "#ff7f0e", "#2ca02c", "#9467bd", "#17becf"};
constexpr const char* kAreaColours[] = {"#8c564b", "#1f77b4", "#ff7f0e", "#17becf", "#bcbd22", "#7f7f7f"};
// Sizes are in SVG units. The three plot margins are shared by Axes and Frame, so changing one
// moves the grid and the curves together.
constexpr double kChartW = 900, kPlotLeft = 70, kPlotRight = 20, kPlotBottom = 40;
/// Height of one legend row, and the room above the plot for the top axis labels.
constexpr double kLegendRow = 16, kTopAxis = 16;

// Covers element text and double-quoted attributes. A single quote passes through unchanged, so
// the result belongs only inside double quotes. Text must go through here once: a second pass
// would turn the ampersands of the first into visible entities.
std::string Esc(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Fixed notation with no exponent, which suits both coordinates and labels. snprintf cuts off
// whatever does not fit in 63 characters instead of overrunning the buffer.
std::string Num(double v, int decimals = 1) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The result is markup, not plain text: a negative value starts with the entity for a minus sign,
// so it must not be passed through Esc. The sign is peeled off by one recursive call on the
// magnitude. The unit is chosen before rounding: 1534 gives 1.5K and 2345678 gives 2.35M, while
// 999.6 stays below the K limit and prints as 1000.
std::string CoinsText(double v) {
  if (v < 0) return "&#8722;" + CoinsText(-v);
  if (v >= 1e6) return Num(v / 1e6, 2) + "M";
  if (v >= 1e3) return Num(v / 1e3, 1) + "K";
  return Num(v, 0);
}

/// A "nice" tick step near range/count (1, 2 or 5 times a power of ten).
double TickStep(double range, int count) {
  // An empty range would send log10 to minus infinity. A step of 1 also keeps the callers' tick
  // loops moving forward.
  if (range <= 0) return 1;
  // The step is rounded up, so a chart may get fewer intervals than asked for. For range 47 and
  // count 8, raw is 5.875 and p is 1; the multiples 1, 2 and 5 are too small, so the step is 10.
  const double raw = range / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  // Mathematically raw is at most 10 * p, so this only catches rounding in log10 or pow.
  return 10 * p;
}

// Maps data values to positions inside a drawing of w by h units. The charts fill it by position
// as x0, x1, y0, y1, w, h and mostly set top afterwards, so the order of the members matters.
struct Axes {
  double x0, x1, y0, y1, w, h;
  /// Top of the plot (below the legend and the top axis).
  double top = 30;
  // An empty range puts every value on the left edge instead of dividing by zero. With w = 900 and
  // a range of 0 to 60, the plot is 810 wide and 30 lands at 70 + 405 = 475.
  double X(double v) const { return kPlotLeft + (x1 > x0 ? (v - x0) / (x1 - x0) : 0) * (w - kPlotLeft - kPlotRight); }
  // SVG y grows downwards, so the share is subtracted from the bottom edge: y0 maps to h -
  // kPlotBottom and y1 maps to top.
  double Y(double v) const { return h - kPlotBottom - (y1 > y0 ? (v - y0) / (y1 - y0) : 0) * (h - top - kPlotBottom); }
};

/// The frame, grid and tick labels of a chart; x labels below the plot and above it.
std::string Frame(const Axes& a, const std::string& xLabel, const std::string& yLabel, bool coinsY) {
  std::ostringstream s;
  s << "<rect x=\"" << kPlotLeft << "\" y=\"" << Num(a.top) << "\" width=\"" << a.w - kPlotLeft - kPlotRight
    << "\" height=\"" << Num(a.h - a.top - kPlotBottom) << "\" fill=\"#fafafa\" stroke=\"#ccc\"/>";
  // Drawings narrower than 500 units aim for half as many intervals, so that the labels do not run
  // into each other.
  const double xs = TickStep(a.x1 - a.x0, a.w < 500 ? 4 : 8);
  // Starts at the first multiple of the step at or above x0, so ticks fall on round numbers even
  // when the range does not start on one. The small tolerance keeps the last tick when repeated
  // addition has drifted just past x1.
  for (double v = std::ceil(a.x0 / xs) * xs; v <= a.x1 + 1e-9; v += xs) {
    s << "<line x1=\"" << Num(a.X(v)) << "\" y1=\"" << Num(a.top) << "\" x2=\"" << Num(a.X(v)) << "\" y2=\""
      << a.h - kPlotBottom << "\" stroke=\"#e4e4e4\"/>";
    // The same label is written twice, once under the plot and once just above its top edge. That
    // is the space kTopAxis reserves.
    for (double y : {a.h - kPlotBottom + 16, a.top - 4})
      s << "<text x=\"" << Num(a.X(v)) << "\" y=\"" << Num(y) << "\" text-anchor=\"middle\">" << Num(v, xs < 1 ? 1 : 0)
        << "</text>";
  }
  // A chart with an empty y range gets neither horizontal grid lines nor value labels.
  if (a.y1 > a.y0) {
    const double ys = TickStep(a.y1 - a.y0, a.h < 260 ? 3 : 5);
    for (double v = std::ceil(a.y0 / ys) * ys; v <= a.y1 + 1e-9; v += ys) {
      s << "<line x1=\"" << kPlotLeft << "\" y1=\"" << Num(a.Y(v)) << "\" x2=\"" << a.w - kPlotRight << "\" y2=\""
        << Num(a.Y(v)) << "\" stroke=\"#e4e4e4\"/>";
      // The offset of 4 centres the text on its grid line. A value that should be zero but carries
      // a rounding remainder is snapped to 0, as it could otherwise print as a negative zero.
      // CoinsText goes in unescaped because it may hold an entity.
      s << "<text x=\"" << kPlotLeft - 6 << "\" y=\"" << Num(a.Y(v) + 4) << "\" text-anchor=\"end\">"
        << (coinsY ? CoinsText(v) : Num(std::fabs(v) < 1e-9 ? 0 : v, ys < 1 ? 1 : 0)) << "</text>";
    }
  }
  s << "<text x=\"" << Num((kPlotLeft + a.w - kPlotRight) / 2) << "\" y=\"" << a.h - 6
    << "\" text-anchor=\"middle\" class=\"axis\">" << Esc(xLabel) << "</text>";
  // The rotation centre repeats the text's own position, so the label turns in place. Both must
  // change together.
  s << "<text x=\"14\" y=\"" << Num((a.top + a.h - kPlotBottom) / 2) << "\" transform=\"rotate(-90 14 "
    << Num((a.top + a.h - kPlotBottom) / 2) << ")\" text-anchor=\"middle\" class=\"axis\">" << Esc(yLabel) << "</text>";
  return s.str();
}

// The title is escaped here, so callers pass it plain; the body is inserted as is and must already
// be valid markup. The viewBox equals the width and height, so one unit in the body is one CSS
// pixel.
std::string Svg(double w, double h, const std::string& title, const std::string& body) {
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" << w << "\" height=\"" << h
    << "\" viewBox=\"0 0 " << w << ' ' << h << "\" role=\"img\"><title>" << Esc(title) << "</title>" << body
    << "</svg>";
  return s.str();
}

// One curve with its band. The four vectors run in parallel: LineChart takes its indices from t
// and reads lo, mid and hi at the same positions without checking their lengths.
struct Series {
  std::string name, colour;
  // Times are in seconds and are divided by 60 only when drawn.
  std::vector<double> t, lo, mid, hi;
  // When false, only the mid line is drawn, though hi still counts towards the height of the y
  // axis.
  bool band = true;
  bool dashed = false;
};

struct LegendItem {
  std::string name, colour;
  bool dashed = false;
};

/// Every entry, wrapped into rows that fit `width`; `rows` gets how many rows it took.
std::string Legend(const std::vector<LegendItem>& items, double width, int& rows) {
  std::ostringstream s;
  double x = kPlotLeft;
  // Without entries no row is counted, so callers that size their drawing from rows reserve no
  // space.
  rows = items.empty() ? 0 : 1;
  for (const LegendItem& item : items) {
    // An estimate, since text cannot be measured here: 34 units for the line sample and gaps plus
    // 6.6 a byte, so a name of 10 bytes takes 100. Names with multi-byte characters reserve more
    // than they need.
    const double w = 34 + 6.6 * static_cast<double>(item.name.size());
    // The first test stops an entry wider than the whole row from wrapping when it already stands
    // at the row's start, which would leave a blank row above it.
    if (x > kPlotLeft && x + w > width) {
      x = kPlotLeft;
      ++rows;
    }
    // rows doubles as the number of the current row, so it must be raised before this line. The
    // text baseline comes to 16 for the first row and 32 for the second.
    const double y = 4 + kLegendRow * rows - 4;
    s << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(y - 4) << "\" x2=\"" << Num(x + 16) << "\" y2=\"" << Num(y - 4)
      << "\" stroke=\"" << item.colour << "\" stroke-width=\"3\"" << (item.dashed ? " stroke-dasharray=\"5 3\"" : "")
      << "/><text x=\"" << Num(x + 20) << "\" y=\"" << Num(y) << "\">" << Esc(item.name) << "</text>";
    x += w;
  }
  return s.str();
}

/// Lines over minutes (x from seconds), each with its 10-90 % band when it has one; every
/// series in the legend, which wraps above the plot.
std::string LineChart(const std::string& title, const std::vector<Series>& series, const std::string& xLabel,
                      const std::string& yLabel, bool coinsY, double w = kChartW, double h = 320,
                      const std::string& note = "", bool withLegend = true) {
  // Left empty when the caller draws a shared legend elsewhere; Legend then reports 0 rows and the
  // plot moves up.
  std::vector<LegendItem> legend;
  if (withLegend)
    for (const Series& s : series) legend.push_back({s.name, s.colour, s.dashed});
  int rows = 0;
  const std::string legendSvg = Legend(legend, w, rows);
  // The drawing grows by the height of the legend, so the plot keeps its size however many rows
  // the names take: with h = 320 it is 320 - 22 - 40 = 258 units high. The ranges start as 0 to 1,
  // so a chart without data still has valid axes.
  Axes a{0, 1, 0, 1, w, h + kLegendRow * rows};
  a.top = kLegendRow * rows + kTopAxis + 6;
  // Only the upper ends are stretched; both axes start at 0. The x axis thus spans at least one
  // minute and the y axis at least one unit, before the headroom is added below.
  for (const Series& s : series) {
    for (double t : s.t) a.x1 = std::max(a.x1, t / 60);
    for (double v : s.hi) a.y1 = std::max(a.y1, v);
    for (double v : s.mid) a.y1 = std::max(a.y1, v);
  }
  a.y1 *= 1.05;
  std::ostringstream body;
  body << Frame(a, xLabel, yLabel, coinsY);
  for (const Series& s : series) {
    // A series without points draws nothing but keeps its legend entry.
    if (s.t.empty()) continue;
    if (s.band) {
      body << "<polygon class=\"band\" fill=\"" << s.colour << "\" fill-opacity=\"0.15\" stroke=\"none\" points=\"";
      // The outline runs along the upper edge from left to right and then back along the lower
      // edge, so the polygon closes without crossing itself.
      for (size_t i = 0; i < s.t.size(); ++i) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.hi[i])) << ' ';
      // The test comes before the decrement, so the unsigned index visits 0 and then stops instead
      // of wrapping round.
      for (size_t i = s.t.size(); i-- > 0;) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.lo[i])) << ' ';
      body << "\"/>";
    }
    body << "<polyline class=\"median\" fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"2\""
         << (s.dashed ? " stroke-dasharray=\"6 3\"" : "") << " points=\"";
    for (size_t i = 0; i < s.t.size(); ++i) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.mid[i])) << ' ';
    body << "\"><title>" << Esc(s.name) << "</title></polyline>";
  }
  // Legend and note are added after the curves, because later SVG elements are painted on top.
  body << legendSvg;
  if (!note.empty())
    body << "<text x=\"" << Num(a.w - kPlotRight - 6) << "\" y=\"" << Num(a.h - kPlotBottom - 8)
         << "\" text-anchor=\"end\" class=\"axis\">" << Esc(note) << "</text>";
  return Svg(a.w, a.h, title, body.str());
}

// Label and look of one box in each milestone row. A light group gets a paler fill and a dashed
// legend sample; ReportPage uses this for the balance files after the first.
struct BoxGroup {
  std::string name, colour;
  bool light = false;
};

/// One row per milestone, one box per group in it: whiskers 10-90 %, box 25-75 %, median;
/// minutes on an axis above and below, every group in the legend.
std::string BoxPlots(const ReportData& d, const std::vector<std::string>& milestones,
                     const std::vector<BoxGroup>& groups,
                     const std::vector<std::pair<std::string, std::string>>& keys) {
  // groups and keys must have the same length and order: groups[g] gives the name and colour,
  // keys[g] the balance and strategy whose times are drawn.
  constexpr double kBox = 9, kLabelW = 210;
  std::vector<LegendItem> legendItems;
  for (const BoxGroup& g : groups) legendItems.push_back({g.name, g.colour, g.light});
  int rows = 0;
  const std::string legend = Legend(legendItems, kChartW, rows);
  const double top = kLegendRow * rows + kTopAxis + 6;
  // Nine units a group plus 8 of padding, of which 4 lie above the first box. Four groups give
  // rows of 44.
  const double rowH = kBox * static_cast<double>(groups.size()) + 8;
  // Only the x range and the size are used here, so the y range stays empty.
  Axes a{0, 1, 0, 0, kChartW, top + rowH * static_cast<double>(milestones.size()) + kPlotBottom};
  // For each milestone, one list of times for each key in key order. A cell that never reached the
  // milestone still adds an empty list, which keeps the index g aligned with groups.
  std::map<std::string, std::vector<std::vector<double>>> values;
  for (const std::string& m : milestones)
    for (const auto& [balance, strategy] : keys) {
      values[m].push_back(d.Times(balance, strategy, m));
      for (double t : values[m].back()) a.x1 = std::max(a.x1, t / 60);
    }
  // Two percent of headroom on the right. The range started at one minute, so the division in X
  // below never meets a zero width.
  a.x1 *= 1.02;
  // The milestone names need room on the left.
  const auto X = [&](double minutes) {
    return kLabelW + (minutes - a.x0) / (a.x1 - a.x0) * (a.w - kLabelW - kPlotRight);
  };
  std::ostringstream body;
  const double xs = TickStep(a.x1 - a.x0, 8);
  for (double v = 0; v <= a.x1 + 1e-9; v += xs) {
    body << "<line x1=\"" << Num(X(v)) << "\" y1=\"" << Num(top) << "\" x2=\"" << Num(X(v)) << "\" y2=\""
         << Num(a.h - kPlotBottom) << "\" stroke=\"#e4e4e4\"/>";
    for (double y : {a.h - kPlotBottom + 16, top - 4})
      body << "<text x=\"" << Num(X(v)) << "\" y=\"" << Num(y) << "\" text-anchor=\"middle\">" << Num(v, 0)
           << "</text>";
  }
  body << "<text x=\"" << Num((kLabelW + a.w) / 2) << "\" y=\"" << Num(a.h - 6)
       << "\" text-anchor=\"middle\" class=\"axis\">game minutes to reach it</text>";
  double y = top;
  for (const std::string& m : milestones) {
    body << "<text x=\"" << kLabelW - 8 << "\" y=\"" << Num(y + rowH / 2 + 4) << "\" text-anchor=\"end\">"
         << Esc(FriendlyName(m)) << "</text>";
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::vector<double>& v = values[m][g];
      const double cy = y + 4 + kBox * static_cast<double>(g) + kBox / 2;
      // There is nothing to take quantiles of. The slot stays blank and the other boxes keep their
      // places, because cy is computed from g and not from a count of drawn boxes.
      if (v.empty()) continue;
      std::vector<double> mins;
      for (double t : v) mins.push_back(t / 60);
      const double q10 = Quantile(mins, 0.1), q25 = Quantile(mins, 0.25), q50 = Quantile(mins, 0.5),
                   q75 = Quantile(mins, 0.75), q90 = Quantile(mins, 0.9);
      const std::string& c = groups[g].colour;
      // The tooltip sets the number of runs that reached the milestone against all runs of the
      // cell, since the box itself covers only those that did. The box is at least one unit wide,
      // so that equal quartiles remain visible.
      body << "<g class=\"box\"><title>"
           << Esc(groups[g].name + ": " + FriendlyName(m) + ", median " + ClockText(q50 * 60) + ", reached in " +
                  std::to_string(v.size()) + " of " + std::to_string(d.Runs(keys[g].first, keys[g].second).size()) +
                  " runs")
           << "</title><line x1=\"" << Num(X(q10)) << "\" y1=\"" << Num(cy) << "\" x2=\"" << Num(X(q90)) << "\" y2=\""
           << Num(cy) << "\" stroke=\"" << c << "\"/><rect x=\"" << Num(X(q25)) << "\" y=\"" << Num(cy - kBox / 2 + 1)
           << "\" width=\"" << Num(std::max(X(q75) - X(q25), 1.0)) << "\" height=\"" << Num(kBox - 2) << "\" fill=\""
           << c << "\" fill-opacity=\"" << (groups[g].light ? "0.25" : "0.6") << "\" stroke=\"" << c
           << "\"/><line x1=\"" << Num(X(q50)) << "\" y1=\"" << Num(cy - kBox / 2) << "\" x2=\"" << Num(X(q50))
           << "\" y2=\"" << Num(cy + kBox / 2) << "\" stroke=\"#000\" stroke-width=\"1.5\"/></g>";
    }
    y += rowH;
    body << "<line x1=\"" << kLabelW << "\" y1=\"" << Num(y) << "\" x2=\"" << a.w - kPlotRight << "\" y2=\"" << Num(y)
         << "\" stroke=\"#f0f0f0\"/>";
  }
  body << legend;
  return Svg(a.w, a.h, "time to each area", body.str());
}

/// Horizontal bars of the longest median waits of one strategy.
std::string StallBars(const std::vector<ReportData::Stall>& stalls, const std::string& colour,
                      const std::string& title) {
  constexpr double kRow = 18, kLabelW = 210, kW = 440, kPlotTop = 30;
  // An empty list still reserves one row, which holds the text saying that there were no
  // purchases.
  const double h = kPlotTop + kRow * static_cast<double>(std::max<size_t>(stalls.size(), 1)) + 10;
  // Starting at one second keeps the division below valid when the list is empty or the waits are
  // all zero. Bars are scaled to the longest wait of their own chart, so lengths cannot be
  // compared between charts; the printed times can.
  double longest = 1;
  for (const auto& s : stalls) longest = std::max(longest, s.medianWait);
  std::ostringstream body;
  body << "<text x=\"4\" y=\"16\" class=\"axis\">" << Esc(title) << "</text>";
  double y = kPlotTop;
  for (const auto& s : stalls) {
    // The longest bar takes 440 - 210 - 60 = 170 units, leaving 60 for the time written after it.
    // A wait of 90 s beside a longest of 180 s gets 85.
    const double w = (kW - kLabelW - 60) * s.medianWait / longest;
    body << "<text x=\"" << kLabelW - 6 << "\" y=\"" << Num(y + 12) << "\" text-anchor=\"end\">"
         << Esc(FriendlyName(s.milestone)) << "</text><rect class=\"stall\" x=\"" << kLabelW << "\" y=\"" << Num(y + 2)
         << "\" width=\"" << Num(std::max(w, 1.0)) << "\" height=\"" << kRow - 5 << "\" fill=\"" << colour
         << "\"><title>median wait " << ClockText(s.medianWait) << ", longest " << ClockText(s.longestWait) << ", "
         << s.runs << " runs</title></rect><text x=\"" << Num(kLabelW + w + 4) << "\" y=\"" << Num(y + 12) << "\">"
         << ClockText(s.medianWait) << "</text>";
    y += kRow;
  }
  if (stalls.empty()) body << "<text x=\"" << kLabelW << "\" y=\"" << kPlotTop + 12 << "\">no purchases</text>";
  return Svg(kW, h, title, body.str());
}

// A name that is not in the list yields the index one past the end, which the modulo still turns
// into a valid colour.
std::string StrategyColour(const ReportData& d, const std::string& strategy) {
  const auto& s = d.strategies();
  const size_t i = static_cast<size_t>(std::find(s.begin(), s.end(), strategy) - s.begin());
  return kStrategyColours[i % std::size(kStrategyColours)];
}

}  // namespace

// Negative input stands for no value and gives a dash, so callers that want a signed time must
// pass the magnitude and add the sign themselves, as Signed does. Rounding comes before the choice
// of format: 59.6 becomes 60 and prints as 1:00, not as 60 s. 3725 prints as 1:02:05. This
// function sits outside the unnamed namespaces around it, so other source files can link to it.
std::string ClockText(double seconds) {
  if (seconds < 0) return "-";
  const long long s = std::llround(seconds);
  char buf[32];
  if (s < 60)
    std::snprintf(buf, sizeof buf, "%lld s", s);
  else if (s < 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

namespace {

// Works like StrategyColour, on the list of balance files. Index 0, the base of the comparisons,
// gets the first colour.
std::string BalanceColour(const ReportData& d, const std::string& balance) {
  const auto& b = d.balances();
  const size_t i = static_cast<size_t>(std::find(b.begin(), b.end(), balance) - b.begin());
  return kBalanceColours[i % std::size(kBalanceColours)];
}

// Filled by position: p10 becomes lo, p50 mid and p90 hi. Reordering the members of Series would
// silently swap the curves.
Series FromBand(const std::string& name, const std::string& colour, const ReportData::Band& b, bool band = true,
                bool dashed = false) {
  return {name, colour, b.t, b.p10, b.p50, b.p90, band, dashed};
}

/// A signed figure: "+12.5 %", "−3:05".
std::string Signed(double v, bool percent) {
  // The magnitude is formatted separately because ClockText turns a negative number into a dash.
  // Zero gets a plus sign. The minus is an entity, so the result must not be escaped again.
  const std::string sign = v >= 0 ? "+" : "&#8722;";
  return sign + (percent ? Num(std::fabs(v), 1) + " %" : ClockText(std::fabs(v)));
}

/// One row of a comparison table: both medians with their n, the paired difference with
/// its interval, the pairs, the verdict and the seeds a difference of this size would need.
std::string ComparisonRow(const ReportData::Comparison& c, bool withMeasure) {
  std::ostringstream p;
  // A negative median means there is none and shows as a dash. Times always carry the count of
  // runs that reached the purchase; earnings show it only when some runs are missing.
  const auto value = [&](double v, int reached, int runs) {
    std::string text = v < 0 ? "-" : c.earnings ? CoinsText(v) : ClockText(v);
    if (!c.earnings || reached != runs)
      text += " <small>(" + std::to_string(reached) + "/" + std::to_string(runs) + ")</small>";
    return text;
  };
  p << "<tr><td class=\"name\">" << Esc(c.strategy) << "</td>";
  if (withMeasure) p << "<td class=\"name\">" << Esc(c.earnings ? c.measure : FriendlyName(c.measure)) << "</td>";
  p << "<td>" << value(c.base, c.baseReached, c.baseRuns) << "</td><td>" << value(c.other, c.otherReached, c.otherRuns)
    << "</td>";
  // Without a seed pair there is no difference to show. One cell spans the last four columns
  // (difference, pairs, verdict, seeds), so the row still matches the heading.
  if (c.diff.n == 0) {
    p << "<td colspan=\"4\">" << (c.otherReached == 0 ? "not reached" : "newly reached") << "</td></tr>";
    return p.str();
  }
  // An interval of exactly zero width at 0 gets its own wording, and no number of seeds is given.
  if (c.diff.lo == 0 && c.diff.hi == 0) {
    p << "<td class=\"noise\">0</td><td>" << c.diff.n << "</td><td class=\"noise\">no difference</td><td>-</td></tr>";
    return p.str();
  }
  // Earnings as a share of the first file's median; times as they are.
  const double scale = c.earnings && c.base > 0 ? 100 / c.base : 1;
  // With a base median of 2000 coins, scale is 0.05 and a median difference of 250 prints as +12.5
  // %. The same factor is applied to both interval ends.
  const bool percent = c.earnings && c.base > 0;
  // These names are also the CSS classes in ReportPage's style block, where later and less are
  // red, earlier and more green, and noise grey. A positive difference means that the other file
  // earns more or gets there later, so its colour depends on the kind of measure.
  const char* cls = c.diff.withinNoise ? "noise"
                    : c.earnings       ? (c.diff.median > 0 ? "more" : "less")
                                       : (c.diff.median > 0 ? "later" : "earlier");
  // The interval goes in the same cell as the median. In the last column a negative seed count
  // becomes a dash.
  p << "<td class=\"" << cls << "\">" << Signed(c.diff.median * scale, percent) << " <small>["
    << Signed(c.diff.lo * scale, percent) << ", " << Signed(c.diff.hi * scale, percent) << "]</small></td><td>"
    << c.diff.n << "</td><td class=\"" << cls << "\">"
    << (c.diff.withinNoise ? "within noise"
        : c.earnings       ? (c.diff.median > 0 ? "earns more" : "earns less")
                           : (c.diff.median > 0 ? "later" : "earlier"))
    << "</td><td>" << (c.diff.seedsNeeded < 0 ? "-" : std::to_string(c.diff.seedsNeeded)) << "</td></tr>";
  return p.str();
}

// The columns must match those of ComparisonRow, so both need the same withMeasure within a table.
std::string ComparisonHead(const std::string& base, const std::string& other, bool withMeasure) {
  return "<tr><th>strategy</th>" + std::string(withMeasure ? "<th>measure</th>" : "") + "<th>" + Esc(base) +
         "</th><th>" + Esc(other) + "</th><th>paired difference [95 %]</th><th>pairs</th><th>verdict</th>" +
         "<th>seeds needed</th></tr>";
}

/// One point of a sweep: a factor and the paired earnings difference it made (in % of the
/// base file's median), with its interval.
struct SweepPoint {
  // The defaults describe the base file compared with itself: factor 1, no difference, within
  // noise. Sweeps relies on this for its factor 1 point.
  double factor = 1, median = 0, lo = 0, hi = 0;
  bool withinNoise = true;
};

/// The last earnings row of `strategy` comparing `label` with the base file, as a point.
bool EarningsPoint(const ReportData& d, const std::string& label, const std::string& strategy, SweepPoint& out,
                   std::string* measure = nullptr) {
  const ReportData::Comparison* last = nullptr;
  // Held in a local variable because last points into it after the loop has ended.
  const auto rows = d.Compare(label);
  for (const ReportData::Comparison& c : rows)
    if (c.earnings && c.strategy == strategy) last = &c;
  // A base of zero or less cannot serve as 100 %, and without pairs there is no difference. In
  // these cases out and measure are left untouched.
  if (!last || last->base <= 0 || last->diff.n == 0) return false;
  // A median difference of 50 coins on a base median of 400 becomes 12.5.
  out.median = 100 * last->diff.median / last->base;
  out.lo = 100 * last->diff.lo / last->base;
  out.hi = 100 * last->diff.hi / last->base;
  out.withinNoise = last->diff.withinNoise;
  if (measure) *measure = last->measure;
  return true;
}

/// Each key's response to its factors, one line a strategy, and a tornado chart of them all.
std::string Sweeps(const ReportData& d) {
  std::map<std::string, std::vector<std::pair<double, std::string>>> keys;  // path -> (factor, label)
  for (const std::string& b : d.balances()) {
    std::string path;
    double f = 0;
    // Only labels that parse as a sweep are collected, grouped by the varied key. Other balance
    // files, the base among them unless it parses too, are passed over.
    if (ParseSweepLabel(b, path, f)) keys[path].emplace_back(f, b);
  }
  // An empty result lets ReportPage append this section without checking whether there was a
  // sweep.
  if (keys.empty()) return "";
  std::ostringstream p;
  std::string measure;
  std::map<std::string, std::map<std::string, std::pair<SweepPoint, SweepPoint>>> ends;  // strategy -> key -> (lo, hi)
  p << "<h2 id=\"sweeps\">Sweeps</h2><p>What each varied number does to earnings: the median per-seed difference "
       "against "
    << Esc(d.balances()[0]) << " (in % of its median), with its 95 % interval; a hollow dot is within noise.</p>"
    << "<div class=\"grid\">";
  for (auto& [path, variants] : keys) {
    // The base file joins every key as its factor 1 point, so each curve passes through zero
    // change.
    variants.emplace_back(1.0, d.balances()[0]);
    // Pairs sort by factor first. The axis range, the direction of the lines and the choice of
    // lowest and highest factor below all depend on this order.
    std::sort(variants.begin(), variants.end());
    std::vector<Series> series;
    std::ostringstream dots;
    // On a log2 axis halving and doubling lie equally far from the base: 0.5 maps to -1 and 2 to
    // 1. The y range starts at -1 to 1 %, so a key with no effect still gets a usable scale.
    Axes a{std::log2(variants.front().first), std::log2(variants.back().first), -1, 1, 440, 240};
    a.top = kTopAxis + 6;
    std::map<std::string, std::vector<SweepPoint>> points;
    for (const std::string& s : d.strategies())
      for (const auto& [f, label] : variants) {
        SweepPoint pt;
        pt.factor = f;
        // The test for factor 1 comes first, so the base is not compared with itself and keeps its
        // zero defaults. A variant without a usable earnings row is left out of the curve.
        if (f == 1 || EarningsPoint(d, label, s, pt, &measure)) {
          points[s].push_back(pt);
          a.y0 = std::min(a.y0, pt.lo), a.y1 = std::max(a.y1, pt.hi);
        }
      }
    // y0 is at most -1 and y1 at least 1, so the multiplication widens the range at both ends.
    a.y0 *= 1.1, a.y1 *= 1.1;
    std::ostringstream body;
    body << Frame(a, "factor (log scale): 0.5x = -1, 2x = 1", "earnings change, %", false);
    body << "<line x1=\"" << kPlotLeft << "\" y1=\"" << Num(a.Y(0)) << "\" x2=\"" << a.w - kPlotRight << "\" y2=\""
         << Num(a.Y(0)) << "\" stroke=\"#999\"/>";
    std::vector<LegendItem> legend;
    for (const std::string& s : d.strategies()) {
      const std::string c = StrategyColour(d, s);
      legend.push_back({s, c, false});
      body << "<polyline fill=\"none\" stroke=\"" << c << "\" stroke-width=\"2\" points=\"";
      for (const SweepPoint& pt : points[s])
        body << Num(a.X(std::log2(pt.factor))) << ',' << Num(a.Y(pt.median)) << ' ';
      body << "\"/>";
      // A second pass over the points, so that the intervals and dots lie on top of the line.
      for (const SweepPoint& pt : points[s]) {
        const double x = a.X(std::log2(pt.factor));
        body << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(a.Y(pt.lo)) << "\" x2=\"" << Num(x) << "\" y2=\""
             << Num(a.Y(pt.hi)) << "\" stroke=\"" << c << "\"/><circle cx=\"" << Num(x) << "\" cy=\""
             << Num(a.Y(pt.median)) << "\" r=\"3.5\" stroke=\"" << c << "\" fill=\"" << (pt.withinNoise ? "#fff" : c)
             << "\"><title>" << Esc(s) << " at x" << Num(pt.factor, 2) << ": " << Num(pt.median, 1) << " % ["
             << Num(pt.lo, 1) << ", " << Num(pt.hi, 1) << "]</title></circle>";
      }
      // A single point has no spread to rank, so the strategy gets no tornado entry for this key.
      // When the factors lie on one side of 1, the base itself is one of the two ends: for 1.5 and
      // 2 the lowest is factor 1 with no change.
      if (points[s].size() >= 2) ends[s][path] = {points[s].front(), points[s].back()};
    }
    int rows = 0;
    const std::string legendSvg = Legend(legend, a.w, rows);
    p << "<div><h3>" << Esc(path) << "</h3>" << Svg(a.w, kLegendRow * rows + 6, "legend", legendSvg)
      << Svg(a.w, a.h, "response of earnings to " + path, body.str()) << "</div>";
  }
  // One text serves all the charts above: the measure of the last comparison that gave a point.
  p << "</div><p>Earnings measure: " << Esc(measure) << ".</p>";
  // Tornado: for each strategy, the keys by the spread between their lowest and highest factor.
  p << "<h3>Tornado: the keys by how far their range moves earnings</h3><p>Blue: the lowest factor, red: the "
       "highest; the widest first.</p><div class=\"grid\">";
  for (const auto& [s, byKey] : ends) {
    std::vector<std::pair<double, std::string>> order;
    double reach = 1;
    for (const auto& [path, e] : byKey) {
      // The spread is negated so that an ascending sort puts the widest key first; ends at -4 %
      // and +9 % give -13. Equal spreads fall back to the order of the paths.
      order.emplace_back(-std::fabs(e.second.median - e.first.median), path);
      // The largest change in either direction, and at least 1 %, sets one symmetric scale for
      // every bar of this strategy.
      reach = std::max({reach, std::fabs(e.first.median), std::fabs(e.second.median)});
    }
    std::sort(order.begin(), order.end());
    constexpr double kRow = 22, kW = 440, kLabel = 170;
    const double h = 30 + kRow * static_cast<double>(order.size()) + 24;
    // Zero change sits in the middle of the space to the right of the labels: mid is 295 and half
    // is 125.
    const double mid = kLabel + (kW - kLabel - 20) / 2, half = (kW - kLabel - 20) / 2;
    std::ostringstream body;
    body << "<text x=\"4\" y=\"16\" class=\"axis\">" << Esc(s) << "</text><line x1=\"" << Num(mid)
         << "\" y1=\"24\" x2=\"" << Num(mid) << "\" y2=\"" << Num(h - 20) << "\" stroke=\"#999\"/>";
    double y = 30;
    for (const auto& [width, path] : order) {
      const auto& e = byKey.at(path);
      body << "<text x=\"" << kLabel - 6 << "\" y=\"" << Num(y + 14) << "\" text-anchor=\"end\">" << Esc(path)
           << "</text>";
      // The lowest factor is drawn first, so where both ends moved earnings the same way, the
      // highest factor's bar lies over it.
      for (const auto& [pt, colour] : {std::make_pair(e.first, "#1f77b4"), std::make_pair(e.second, "#d62728")}) {
        // With reach at 10, a change of +5 % ends at 295 + 62.5 = 357.5.
        const double x = mid + half * pt.median / reach;
        // An SVG rectangle cannot have a negative width, so a bar for a loss starts at x and runs
        // right to the middle. Bars within noise are paler.
        body << "<rect class=\"tornado\" x=\"" << Num(std::min(x, mid)) << "\" y=\"" << Num(y + 3) << "\" width=\""
             << Num(std::max(std::fabs(x - mid), 1.0)) << "\" height=\"" << kRow - 6 << "\" fill=\"" << colour
             << "\" fill-opacity=\"" << (pt.withinNoise ? "0.35" : "0.9") << "\"><title>x" << Num(pt.factor, 2) << ": "
             << Num(pt.median, 1) << " %</title></rect>";
      }
      y += kRow;
    }
    body << "<text x=\"" << Num(mid - half) << "\" y=\"" << Num(h - 6) << "\">" << Num(-reach, 0)
         << " %</text><text x=\"" << Num(mid + half) << "\" y=\"" << Num(h - 6) << "\" text-anchor=\"end\">+"
         << Num(reach, 0) << " %</text>";
    p << Svg(kW, h, "tornado, " + s, body.str());
  }
  p << "</div>";
  return p.str();
}

}  // namespace

// NOLINTNEXTLINE(readability-function-size): the page's sections in reading order, each a few lines of markup
std::string ReportPage(const ReportData& d, const ReportPageInfo& info) {
  std::ostringstream p;
  const auto& balances = d.balances();
  const auto& strategies = d.strategies();
  // Decides the layout of the whole page. With several balance files, the earnings and income
  // charts show one strategy each with a line a file, and the comparison sections appear; with one
  // file, a single chart holds a line a strategy.
  const bool ab = balances.size() > 1;
  int errors = 0, bad = 0, stuck = 0;
  double hours = 0;
  std::vector<double> ratios;
  for (const RunResult& r : d.runs()) {
    // A negative stuckAt marks a run that never got stuck.
    errors += r.errors, bad += r.badActions, hours += r.gameSeconds / 3600, stuck += r.stuckAt >= 0;
    ratios.push_back(r.playerPerGame);
  }
  // The median over all runs, used in the introduction to relate game time to player time.
  const double ratio = Quantile(ratios, 0.5);
  // The largest cell gives the n quoted in the introduction. Cells with fewer runs show their own
  // count in the tables.
  size_t perCell = 0;
  for (const std::string& b : balances)
    for (const std::string& s : strategies) perCell = std::max(perCell, d.Runs(b, s).size());

  // The markup is written in XML style, with a namespace, closed empty elements and numeric
  // entities; new fragments should keep to that form. The class names in the style block are used
  // by the helpers above as well as here.
  p << "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><meta charset=\"utf-8\"/>"
    << "<title>Forgeyard balancing report</title><style>"
    << "body{font-family:'DejaVu Sans',sans-serif;margin:14px 20px;color:#222;max-width:1380px;font-size:14px}"
    << "h1{font-size:21px;margin:4px 0}h2{font-size:18px;margin-top:30px;border-bottom:1px solid #ddd}"
    << "h3{font-size:14px;margin:6px 0 0}p{margin:4px 0}"
    << "svg.chart{display:block;margin:4px 0;font-size:11px}svg .axis{font-size:12px;fill:#555}"
    << "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #ddd;padding:2px "
       "6px;text-align:right;white-space:nowrap}"
    << "th{white-space:normal}"
    << "th{background:#f3f3f3}td.name{text-align:left}.later,.less{color:#b00;font-weight:bold}"
    << ".earlier,.more{color:#070;font-weight:bold}.noise{color:#777}"
    << "code{background:#f3f3f3;padding:1px 4px}.stalls,.grid,.top{display:flex;flex-wrap:wrap;gap:8px 14px}"
    << ".top{flex-wrap:nowrap}.top>div:first-child{flex:0 0 690px}.top>div:last-child{flex:1 1 auto;min-width:0}.top "
       "table{font-size:12px}.swatch{display:inline-block;width:12px;height:12px;margin:0 3px 0 8px}"
    << ".flag{color:#b00;font-weight:bold}"
    << "</style></head><body>";
  p << "<h1>Forgeyard balancing report</h1><p>" << d.runs().size() << " runs: " << strategies.size()
    << " strategies &#215; " << balances.size() << " balance file" << (ab ? "s" : "") << " &#215; " << perCell
    << " seeds (n = " << perCell << " in every cell unless a cell says otherwise), " << Num(hours, 1)
    << " game hours, each run up to " << ClockText(info.seconds) << " of game time. Balance files:";
  for (const std::string& b : balances)
    p << "<span class=\"swatch\" style=\"background:" << BalanceColour(d, b) << "\"></span>" << Esc(b);
  p << ".</p><p>Times are <b>player minutes</b> (a person's clock): the game runs faster than the clock once the "
       "line is sped up, here 1 game minute = "
    << Num(ratio, 2) << " player minutes. Errors logged: " << errors << "; actions against the player's rules: " << bad
    << "; runs whose player got stuck: <span class=\"" << (stuck ? "flag" : "") << "\">" << stuck << "</span>.</p>";

  // The first screen: who earns more, and whether it is real.
  const double step = std::max(30.0, d.ShortestPlayerSeconds() / 60);
  p << "<div class=\"top\"><div><h2 id=\"earnings\" style=\"margin-top:6px\">Coins earned</h2><p>Coins earned "
       "since the start (not on hand): median over the seeds, band 10 to 90 %.</p>";
  if (ab) {
    p << "<div class=\"grid\">";
    for (const std::string& s : strategies) {
      std::vector<Series> series;
      // Here colour stands for the balance file, not the strategy. The time charts share step, a
      // sixtieth of the shortest run but at least 30 seconds: a run of 3600 s is sampled every 60
      // s.
      for (const std::string& b : balances) series.push_back(FromBand(b, BalanceColour(d, b), d.Earned(b, s, step)));
      // Two charts of 335 and the 14 px gap make 684, which fits the left column of 690 px set in
      // the style block.
      p << "<div><h3>" << Esc(s) << "</h3>"
        << LineChart("coins earned, " + s, series, "player minutes", "coins earned", true, 335, 190,
                     "n = " + std::to_string(d.Runs(balances[0], s).size()) + " per file")
        << "</div>";
    }
    p << "</div>";
  } else {
    std::vector<Series> series;
    for (const std::string& s : strategies)
      series.push_back(FromBand(s, StrategyColour(d, s), d.Earned(balances[0], s, step)));
    p << LineChart("coins earned", series, "player minutes", "coins earned", true, 720, 380,
                   "n = " + std::to_string(perCell) + " runs a strategy");
  }
  p << "</div><div>";
  if (ab) {
    // The first balance file is the base; each later one gets its own table against it.
    for (size_t k = 1; k < balances.size(); ++k) {
      p << "<h2 style=\"margin-top:6px\">Which earns more: " << Esc(balances[k]) << " against " << Esc(balances[0])
        << "</h2><p>Per seed the same player on both files: the median of the differences and its bootstrap 95 % "
           "interval; within noise when the interval holds 0.</p><table>"
        << ComparisonHead(balances[0], balances[k], true);
      for (const ReportData::Comparison& c : d.Compare(balances[k]))
        if (c.earnings) p << ComparisonRow(c, true);
      p << "</table><p><small>Seeds needed: how many seeds would put a difference of the size seen outside the "
           "noise, from the spread of the per-seed differences.</small></p>";
    }
  }
  // Key figures.
  p << "<h2 id=\"kpi\" style=\"margin-top:" << (ab ? "14" : "6") << "px\">Key figures</h2><p>Medians over the "
    << "runs of each cell.</p><table><tr><th>strategy</th>" << (ab ? "<th>balance</th>" : "")
    << "<th>n</th><th>earned 15 min</th><th>30 min</th><th>60 min</th><th>purchases</th><th>areas</th>"
    << "<th>idle, nothing affordable</th><th>stuck</th></tr>";
  for (const std::string& s : strategies)
    for (const std::string& b : balances) {
      const ReportData::Kpi k = d.Kpis(b, s);
      p << "<tr><td class=\"name\">" << Esc(s) << "</td>";
      // The balance column exists only when there are several files, under the same condition as
      // its heading.
      if (ab)
        p << "<td class=\"name\"><span class=\"swatch\" style=\"background:" << BalanceColour(d, b) << "\"></span>"
          << Esc(b) << "</td>";
      p << "<td>" << k.n << "</td>";
      // The heading has fixed columns for 15, 30 and 60 minutes, so earned has to hold three
      // values in that order. A negative one marks a time the runs did not reach.
      for (double e : k.earned) p << "<td>" << (e < 0 ? "-" : CoinsText(e)) << "</td>";
      p << "<td>" << Num(k.purchases, 0) << "</td><td>" << Num(k.areas, 0) << "</td><td>" << Num(k.idleMinutes, 1)
        << " min</td><td class=\"" << (k.stuck ? "flag" : "") << "\">" << k.stuck << "</td></tr>";
    }
  p << "</table><p><small>Earned by 15, 30 and 60 player minutes; - where the runs were shorter.</small></p>";
  p << "</div></div>";

  // Adds nothing when no balance file carries a sweep label.
  p << Sweeps(d);

  // Income a minute.
  p << "<h2 id=\"income\">Income a minute</h2><p>Coins earned a player minute over the five minutes before, median "
       "and 10 to 90 % band.</p>";
  // A sixth of the shortest run, held between one and five minutes: 900 s gives a window of 150 s,
  // and 1800 s or more gives the full 300 s.
  const double window = std::min(300.0, std::max(60.0, d.ShortestPlayerSeconds() / 6));
  if (ab) {
    p << "<div class=\"grid\">";
    for (const std::string& s : strategies) {
      std::vector<Series> series;
      for (const std::string& b : balances)
        series.push_back(FromBand(b, BalanceColour(d, b), d.Income(b, s, step, window)));
      p << "<div><h3>" << Esc(s) << "</h3>"
        << LineChart("income a minute, " + s, series, "player minutes", "coins a minute", true, 450, 220) << "</div>";
    }
    p << "</div>";
  } else {
    std::vector<Series> series;
    for (const std::string& s : strategies)
      series.push_back(FromBand(s, StrategyColour(d, s), d.Income(balances[0], s, step, window)));
    p << LineChart("income a minute", series, "player minutes", "coins a minute", true);
  }

  // Upgrade levels over time, one small chart a track.
  p << "<h2 id=\"levels\">Upgrade levels over time</h2><p>Median level of each upgrade over player minutes; "
    << "colour: strategy"
    << (ab ? ", dashed: " + Esc(balances[1]) + (balances.size() > 2 ? " and later files" : "") : "") << ".</p>";
  {
    // One legend for all the small charts below, which are drawn without their own. Names, colours
    // and dashes are built by the same rules as the series there, so a change in one place needs
    // the same change in the other.
    std::vector<LegendItem> shared;
    for (const std::string& s : strategies)
      for (size_t k = 0; k < balances.size(); ++k)
        shared.push_back({ab ? s + " (" + balances[k] + ")" : s, StrategyColour(d, s), k > 0});
    int rows = 0;
    const std::string legend = Legend(shared, kChartW, rows);
    p << Svg(kChartW, kLegendRow * rows + 8, "legend of the upgrade charts", legend);
  }
  p << "<div class=\"grid\">";
  for (const std::string& track : d.Tracks()) {
    std::vector<Series> series;
    // Here colour stands for the strategy, so dashes tell the later files from the first. The
    // bands are switched off.
    for (const std::string& s : strategies)
      for (size_t k = 0; k < balances.size(); ++k)
        series.push_back(FromBand(ab ? s + " (" + balances[k] + ")" : s, StrategyColour(d, s),
                                  d.Levels(balances[k], s, track, step), false, k > 0));
    p << "<div><h3>" << Esc(FriendlyTrack(track)) << "</h3>"
      << LineChart(FriendlyTrack(track), series, "player minutes", "level", false, 440, 170, "", false) << "</div>";
  }
  p << "</div>";

  // Areas: box plots.
  std::vector<BoxGroup> groups;
  std::vector<std::pair<std::string, std::string>> keys;
  // Both lists grow in step, because BoxPlots matches them by index. The medians table reuses keys
  // for its columns.
  for (const std::string& s : strategies)
    for (size_t k = 0; k < balances.size(); ++k) {
      groups.push_back({ab ? s + " (" + balances[k] + ")" : s, StrategyColour(d, s), k > 0});
      // The pair holds the balance first and the strategy second, the argument order of Times and
      // Runs, although the loops nest the other way round.
      keys.emplace_back(balances[k], s);
    }
  std::vector<std::string> areaMilestones;
  // Keeps the purchases on three area tracks and the milestone for having all areas, in the order
  // ReportData lists them.
  for (const std::string& m : d.milestones()) {
    const std::string t = TrackOf(m);
    if (t == "PowerHouseArea" || t == "ShipArea" || t == "PlaneArea" || m == ReportData::kAllAreas)
      areaMilestones.push_back(m);
  }
  if (!areaMilestones.empty())
    p << "<h2 id=\"milestones\">Time to each area</h2><p>Game minutes; whiskers 10 to 90 %, box 25 to 75 %, black "
         "line the median; runs that never bought it are left out (the tables say how many did).</p>"
      << BoxPlots(d, areaMilestones, groups, keys);

  // The value of every purchase, from forked copies.
  bool valued = false;
  double horizon = 0;
  // The comma separates two updates that both happen for every run. One run with values is enough
  // to show the section, and the text quotes the longest horizon found.
  for (const RunResult& r : d.runs()) valued = valued || !r.values.empty(), horizon = std::max(horizon, r.valueHorizon);
  if (valued) {
    p << "<h2 id=\"values\">The value of every purchase</h2><p>Each panel purchase measured on two copies of the "
         "game, forked just before and just after it, each left alone for "
      << ClockText(horizon) << " of game time: the income the purchase added, free of everything else the player "
      << "did. Dead: adds less than a coin a minute; harmful: loses income.</p>";
    for (const std::string& b : balances)
      for (const std::string& s : strategies) {
        const auto values = d.Values(b, s);
        // A cell without valued purchases gets no heading and no table.
        if (values.empty()) continue;
        p << "<h3>" << Esc(s) << (ab ? " (" + Esc(b) + ")" : "") << "</h3><table><tr><th>purchase</th><th>valued</th>"
          << "<th>median price</th><th>income gained a game minute, median [10&#8211;90 %]</th><th>payback</th>"
          << "<th>dead</th><th>harmful</th></tr>";
        // A count is flagged when it is more than half of the valued purchases: 3 of 5 is flagged,
        // 2 of 4 is not. A negative payback prints as never.
        for (const ReportData::OfferValue& v : values)
          p << "<tr><td class=\"name\">" << Esc(FriendlyOffer(v.offer)) << "</td><td>" << v.n << "</td><td>"
            << CoinsText(v.medianPrice) << "</td><td>" << CoinsText(v.gain) << " <small>[" << CoinsText(v.gainLo)
            << ", " << CoinsText(v.gainHi) << "]</small></td><td>" << (v.payback < 0 ? "never" : ClockText(v.payback))
            << "</td><td class=\"" << (v.dead * 2 > v.n ? "flag" : "") << "\">" << v.dead << "</td><td class=\""
            << (v.harmful * 2 > v.n ? "flag" : "") << "\">" << v.harmful << "</td></tr>";
        p << "</table>";
      }
  }

  // Every difference.
  if (ab) {
    p << "<h2 id=\"differences\">Every difference between balance files</h2><p>Earnings, then the game time to "
         "each purchase, paired by seed (a seed counts where both files reached it). Later in red, earlier in "
         "green, grey within noise.</p>";
    // Here the earnings rows and the purchase times appear together, unlike the table at the top
    // of the page, which keeps only earnings.
    for (size_t k = 1; k < balances.size(); ++k) {
      p << "<table>" << ComparisonHead(balances[0], balances[k], true);
      for (const ReportData::Comparison& c : d.Compare(balances[k])) p << ComparisonRow(c, true);
      p << "</table>";
    }
  }

  // Medians table, by track and level.
  std::vector<std::string> ordered = d.milestones();
  // Needed before the sort, which ranks each purchase by the position of its track in this list.
  const std::vector<std::string> tracks = d.Tracks();
  // Sorts a copy by track position and then by level, so level 3 of the first track, (0, 3), comes
  // before level 1 of the second, (1, 1). A milestone whose track is not listed gets the position
  // past the end and goes last. Ties keep the order of the milestones.
  std::stable_sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
    int la = 0, lb = 0;
    // TrackOf also receives the address of the level variable, so both calls must come before the
    // pairs are built.
    const auto ia = std::find(tracks.begin(), tracks.end(), TrackOf(a, &la)) - tracks.begin();
    const auto ib = std::find(tracks.begin(), tracks.end(), TrackOf(b, &lb)) - tracks.begin();
    return std::make_pair(ia, la) < std::make_pair(ib, lb);
  });
  p << "<h2 id=\"medians\">Medians</h2><p>Median game time to each purchase, and in how many runs it was "
       "reached.</p><table><tr><th>purchase</th>";
  // The headings and every row below walk keys in the same order, which is what keeps the columns
  // aligned.
  for (const auto& [b, s] : keys) p << "<th>" << Esc(s) << (ab ? "<br/>" + Esc(b) : "") << "</th>";
  p << "</tr>";
  for (const std::string& m : ordered) {
    p << "<tr><td class=\"name\">" << Esc(FriendlyName(m)) << "</td>";
    for (const auto& [b, s] : keys) {
      // Only runs that reached the purchase have a time here, so the median leaves out the rest;
      // the count beside it shows how many that is.
      const auto t = d.Times(b, s, m);
      const size_t n = d.Runs(b, s).size();
      p << "<td>" << (t.empty() ? "-" : ClockText(Quantile(t, 0.5))) << " <small>(" << t.size() << "/" << n
        << ")</small></td>";
    }
    p << "</tr>";
  }
  p << "<tr><td class=\"name\">coins on hand at the end</td>";
  // A closing row in the same columns: the median of the coins left at the end of each run, which
  // differs from the coins earned at the top of the page.
  for (const auto& [b, s] : keys) {
    std::vector<double> c;
    for (const RunResult* r : d.Runs(b, s)) c.push_back(static_cast<double>(r->coins));
    p << "<td>" << CoinsText(Quantile(c, 0.5)) << "</td>";
  }
  p << "</tr></table>";

  // Stalls.
  p << "<h2 id=\"stalls\">Stalls: the longest waits for the next purchase</h2><p>For each purchase, the median "
       "game time since the purchase before it (from the end of the tutorial).</p><div class=\"stalls\">";
  for (const std::string& b : balances)
    for (const std::string& s : strategies)
      p << StallBars(d.Stalls(b, s, 8), StrategyColour(d, s), s + (ab ? " (" + b + ")" : ""));
  p << "</div>";

  // Stuck players.
  p << "<h2 id=\"stuck\">Stuck players</h2>";
  if (stuck == 0) {
    p << "<p>No player got stuck (wanted to act for three player minutes and found no way to).</p>";
  } else {
    p << "<p class=\"flag\">These players wanted to act for three player minutes and found no way to: a hint "
         "they could not follow, or a choice they could not carry out. Their runs say little about the balance."
         "</p><table><tr><th>run</th><th>stuck from (game time)</th><th>actions</th></tr>";
    // Uses the same test as the count at the top, so the table has exactly as many rows as the
    // number quoted there.
    for (const RunResult& r : d.runs())
      if (r.stuckAt >= 0)
        p << "<tr><td class=\"name\">" << Esc(r.file) << "</td><td>" << ClockText(r.stuckAt) << "</td><td>" << r.actions
          << "</td></tr>";
    p << "</table>";
  }
  p << "<p><small>Made by <code>" << Esc(info.command) << "</code>. Data: runs.csv and runs.json beside this page, "
    << "every run's own JSON in runs/.</small></p></body></html>\n";
  return p.str();
}

}  // namespace fy
