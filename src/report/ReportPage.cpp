#include "report/ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "report/ReportData.h"

namespace fy {

namespace {

constexpr const char* kStrategyColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#8c564b", "#e377c2"};
constexpr const char* kAreaColours[] = {"#8c564b", "#1f77b4", "#ff7f0e", "#17becf", "#bcbd22", "#7f7f7f"};
constexpr double kChartW = 900, kPlotLeft = 70, kPlotRight = 20, kPlotTop = 30, kPlotBottom = 40;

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

std::string Num(double v, int decimals = 1) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string CoinsText(double v) {
  if (v >= 1e6) return Num(v / 1e6, 2) + "M";
  if (v >= 1e3) return Num(v / 1e3, 1) + "K";
  return Num(v, 0);
}

/// A "nice" tick step near range/count (1, 2 or 5 times a power of ten).
double TickStep(double range, int count) {
  if (range <= 0) return 1;
  const double raw = range / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  return 10 * p;
}

struct Axes {
  double x0, x1, y0, y1, w, h;
  double X(double v) const { return kPlotLeft + (x1 > x0 ? (v - x0) / (x1 - x0) : 0) * (w - kPlotLeft - kPlotRight); }
  double Y(double v) const {
    return h - kPlotBottom - (y1 > y0 ? (v - y0) / (y1 - y0) : 0) * (h - kPlotTop - kPlotBottom);
  }
};

/// The frame, grid and tick labels of a chart; x in game minutes.
std::string Frame(const Axes& a, const std::string& xLabel, const std::string& yLabel, bool coinsY) {
  std::ostringstream s;
  s << "<rect x=\"" << kPlotLeft << "\" y=\"" << kPlotTop << "\" width=\"" << a.w - kPlotLeft - kPlotRight
    << "\" height=\"" << a.h - kPlotTop - kPlotBottom << "\" fill=\"#fafafa\" stroke=\"#ccc\"/>";
  const double xs = TickStep(a.x1 - a.x0, 8);
  for (double v = std::ceil(a.x0 / xs) * xs; v <= a.x1 + 1e-9; v += xs) {
    s << "<line x1=\"" << Num(a.X(v)) << "\" y1=\"" << kPlotTop << "\" x2=\"" << Num(a.X(v)) << "\" y2=\""
      << a.h - kPlotBottom << "\" stroke=\"#e4e4e4\"/>";
    s << "<text x=\"" << Num(a.X(v)) << "\" y=\"" << a.h - kPlotBottom + 16 << "\" text-anchor=\"middle\">"
      << Num(v, xs < 1 ? 1 : 0) << "</text>";
  }
  if (a.y1 > a.y0) {
    const double ys = TickStep(a.y1 - a.y0, 5);
    for (double v = std::ceil(a.y0 / ys) * ys; v <= a.y1 + 1e-9; v += ys) {
      s << "<line x1=\"" << kPlotLeft << "\" y1=\"" << Num(a.Y(v)) << "\" x2=\"" << a.w - kPlotRight << "\" y2=\""
        << Num(a.Y(v)) << "\" stroke=\"#e4e4e4\"/>";
      s << "<text x=\"" << kPlotLeft - 6 << "\" y=\"" << Num(a.Y(v) + 4) << "\" text-anchor=\"end\">"
        << (coinsY ? CoinsText(v) : Num(v, 0)) << "</text>";
    }
  }
  s << "<text x=\"" << Num((kPlotLeft + a.w - kPlotRight) / 2) << "\" y=\"" << a.h - 6
    << "\" text-anchor=\"middle\" class=\"axis\">" << Esc(xLabel) << "</text>";
  s << "<text x=\"14\" y=\"" << Num(a.h / 2) << "\" transform=\"rotate(-90 14 " << Num(a.h / 2)
    << ")\" text-anchor=\"middle\" class=\"axis\">" << Esc(yLabel) << "</text>";
  return s.str();
}

std::string Svg(double w, double h, const std::string& title, const std::string& body) {
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" << w << "\" height=\"" << h
    << "\" viewBox=\"0 0 " << w << ' ' << h << "\" role=\"img\"><title>" << Esc(title) << "</title>" << body
    << "</svg>";
  return s.str();
}

struct Series {
  std::string name, colour;
  std::vector<double> t, lo, mid, hi;
  bool band = true;
};

std::string Legend(const std::vector<std::pair<std::string, std::string>>& items, double y) {
  std::ostringstream s;
  double x = kPlotLeft;
  for (const auto& [name, colour] : items) {
    s << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y - 10) << "\" width=\"12\" height=\"12\" fill=\"" << colour
      << "\"/><text x=\"" << Num(x + 16) << "\" y=\"" << Num(y) << "\">" << Esc(name) << "</text>";
    x += 28 + 7.5 * static_cast<double>(name.size());
  }
  return s.str();
}

/// Lines over game minutes, each with its 10-90 % band when it has one.
std::string LineChart(const std::string& title, const std::vector<Series>& series, const std::string& yLabel,
                      bool coinsY) {
  Axes a{0, 1, 0, 1, kChartW, 320};
  for (const Series& s : series) {
    for (double t : s.t) a.x1 = std::max(a.x1, t / 60);
    for (double v : s.hi) a.y1 = std::max(a.y1, v);
    for (double v : s.mid) a.y1 = std::max(a.y1, v);
  }
  a.y1 *= 1.05;
  std::ostringstream body;
  body << Frame(a, "game minutes", yLabel, coinsY);
  for (const Series& s : series) {
    if (s.t.empty()) continue;
    if (s.band) {
      body << "<polygon class=\"band\" fill=\"" << s.colour << "\" fill-opacity=\"0.18\" stroke=\"none\" points=\"";
      for (size_t i = 0; i < s.t.size(); ++i) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.hi[i])) << ' ';
      for (size_t i = s.t.size(); i-- > 0;) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.lo[i])) << ' ';
      body << "\"/>";
    }
    body << "<polyline class=\"median\" fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"2\" points=\"";
    for (size_t i = 0; i < s.t.size(); ++i) body << Num(a.X(s.t[i] / 60)) << ',' << Num(a.Y(s.mid[i])) << ' ';
    body << "\"><title>" << Esc(s.name) << "</title></polyline>";
  }
  std::vector<std::pair<std::string, std::string>> legend;
  for (const Series& s : series) legend.emplace_back(s.name, s.colour);
  body << Legend(legend, 18);
  return Svg(a.w, a.h, title, body.str());
}

struct BoxGroup {
  std::string name, colour;
  bool light = false;
};

/// One row per milestone, one box per group in it: whiskers 10-90 %, box 25-75 %, median.
std::string BoxPlots(const ReportData& d, const std::vector<std::string>& milestones,
                     const std::vector<BoxGroup>& groups,
                     const std::vector<std::pair<std::string, std::string>>& keys) {
  constexpr double kBox = 9, kLabelW = 210;
  const double rowH = kBox * static_cast<double>(groups.size()) + 8;
  Axes a{0, 1, 0, 0, kChartW, kPlotTop + rowH * static_cast<double>(milestones.size()) + kPlotBottom};
  std::map<std::string, std::vector<std::vector<double>>> values;
  for (const std::string& m : milestones)
    for (const auto& [balance, strategy] : keys) {
      values[m].push_back(d.Times(balance, strategy, m));
      for (double t : values[m].back()) a.x1 = std::max(a.x1, t / 60);
    }
  a.x1 *= 1.02;
  // The milestone names need room on the left.
  const auto X = [&](double minutes) {
    return kLabelW + (minutes - a.x0) / (a.x1 - a.x0) * (a.w - kLabelW - kPlotRight);
  };
  std::ostringstream body;
  const double xs = TickStep(a.x1 - a.x0, 8);
  for (double v = 0; v <= a.x1 + 1e-9; v += xs)
    body << "<line x1=\"" << Num(X(v)) << "\" y1=\"" << kPlotTop << "\" x2=\"" << Num(X(v)) << "\" y2=\""
         << Num(a.h - kPlotBottom) << "\" stroke=\"#e4e4e4\"/><text x=\"" << Num(X(v)) << "\" y=\""
         << Num(a.h - kPlotBottom + 16) << "\" text-anchor=\"middle\">" << Num(v, 0) << "</text>";
  body << "<text x=\"" << Num((kLabelW + a.w) / 2) << "\" y=\"" << Num(a.h - 6)
       << "\" text-anchor=\"middle\" class=\"axis\">game minutes to reach it</text>";
  double y = kPlotTop;
  for (const std::string& m : milestones) {
    body << "<text x=\"" << kLabelW - 8 << "\" y=\"" << Num(y + rowH / 2 + 4) << "\" text-anchor=\"end\">" << Esc(m)
         << "</text>";
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::vector<double>& v = values[m][g];
      const double cy = y + 4 + kBox * static_cast<double>(g) + kBox / 2;
      if (v.empty()) continue;
      std::vector<double> mins;
      for (double t : v) mins.push_back(t / 60);
      const double q10 = Quantile(mins, 0.1), q25 = Quantile(mins, 0.25), q50 = Quantile(mins, 0.5),
                   q75 = Quantile(mins, 0.75), q90 = Quantile(mins, 0.9);
      const std::string& c = groups[g].colour;
      body << "<g class=\"box\"><title>"
           << Esc(groups[g].name + ": " + m + ", median " + ClockText(q50 * 60) + ", " + std::to_string(v.size()) +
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
  std::vector<std::pair<std::string, std::string>> legend;
  for (const BoxGroup& g : groups) legend.emplace_back(g.name, g.colour);
  body << Legend(legend, 18);
  return Svg(a.w, a.h, "time to each milestone", body.str());
}

/// Horizontal bars of the longest median waits of one strategy.
std::string StallBars(const std::vector<ReportData::Stall>& stalls, const std::string& colour,
                      const std::string& title) {
  constexpr double kRow = 18, kLabelW = 210, kW = 440;
  const double h = kPlotTop + kRow * static_cast<double>(std::max<size_t>(stalls.size(), 1)) + 10;
  double longest = 1;
  for (const auto& s : stalls) longest = std::max(longest, s.medianWait);
  std::ostringstream body;
  body << "<text x=\"4\" y=\"16\" class=\"axis\">" << Esc(title) << "</text>";
  double y = kPlotTop;
  for (const auto& s : stalls) {
    const double w = (kW - kLabelW - 60) * s.medianWait / longest;
    body << "<text x=\"" << kLabelW - 6 << "\" y=\"" << Num(y + 12) << "\" text-anchor=\"end\">" << Esc(s.milestone)
         << "</text><rect class=\"stall\" x=\"" << kLabelW << "\" y=\"" << Num(y + 2) << "\" width=\""
         << Num(std::max(w, 1.0)) << "\" height=\"" << kRow - 5 << "\" fill=\"" << colour << "\"><title>median wait "
         << ClockText(s.medianWait) << ", longest " << ClockText(s.longestWait) << ", " << s.runs
         << " runs</title></rect><text x=\"" << Num(kLabelW + w + 4) << "\" y=\"" << Num(y + 12) << "\">"
         << ClockText(s.medianWait) << "</text>";
    y += kRow;
  }
  if (stalls.empty()) body << "<text x=\"" << kLabelW << "\" y=\"" << kPlotTop + 12 << "\">no purchases</text>";
  return Svg(kW, h, title, body.str());
}

std::string StrategyColour(const ReportData& d, const std::string& strategy) {
  const auto& s = d.strategies();
  const size_t i = static_cast<size_t>(std::find(s.begin(), s.end(), strategy) - s.begin());
  return kStrategyColours[i % std::size(kStrategyColours)];
}

}  // namespace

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

// NOLINTNEXTLINE(readability-function-size): the page's sections in reading order, each a few lines of markup
std::string ReportPage(const ReportData& d, const ReportPageInfo& info) {
  std::ostringstream p;
  const auto& balances = d.balances();
  const auto& strategies = d.strategies();
  int errors = 0, bad = 0;
  double hours = 0;
  for (const RunResult& r : d.runs()) errors += r.errors, bad += r.badActions, hours += r.gameSeconds / 3600;

  p << "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><meta charset=\"utf-8\"/>"
    << "<title>Forgeyard balancing report</title><style>"
    << "body{font-family:'DejaVu Sans',sans-serif;margin:24px;color:#222;max-width:1100px}"
    << "h1{font-size:24px}h2{font-size:19px;margin-top:34px;border-bottom:1px solid #ddd}"
    << "svg.chart{display:block;margin:8px 0;font-size:11px}svg .axis{font-size:12px;fill:#555}"
    << "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #ddd;padding:3px 8px;text-align:right}"
    << "th{background:#f3f3f3}td.name{text-align:left}.later{color:#b00}.earlier{color:#070}"
    << "code{background:#f3f3f3;padding:1px 4px}.stalls{display:flex;flex-wrap:wrap;gap:10px}"
    << "</style></head><body>";
  p << "<h1>Forgeyard balancing report</h1><p>" << d.runs().size() << " runs: " << strategies.size()
    << " strategies &#215; " << balances.size() << " balance file" << (balances.size() > 1 ? "s" : "") << ", "
    << Num(hours, 1) << " game hours in all, each run up to " << ClockText(info.seconds)
    << ". Errors logged: " << errors << "; actions against the player's rules: " << bad << ".</p>";
  if (!info.command.empty()) p << "<p>Made by <code>" << Esc(info.command) << "</code></p>";

  // Coins over time.
  p << "<h2 id=\"coins\">Coins over time</h2><p>Coins on hand: the line is the median over the seeds, the band "
       "the 10 to 90 % range.</p>";
  for (const std::string& b : balances) {
    std::vector<Series> series;
    for (const std::string& s : strategies) {
      const ReportData::Band band = d.Coins(b, s);
      series.push_back({s, StrategyColour(d, s), band.t, band.p10, band.p50, band.p90, true});
    }
    p << "<h3>" << Esc(b) << "</h3>" << LineChart("coins over time, " + b, series, "coins", true);
  }

  // Box plots.
  std::vector<BoxGroup> groups;
  std::vector<std::pair<std::string, std::string>> keys;
  for (const std::string& s : strategies)
    for (size_t k = 0; k < balances.size(); ++k) {
      groups.push_back({balances.size() > 1 ? s + " (" + balances[k] + ")" : s, StrategyColour(d, s), k > 0});
      keys.emplace_back(balances[k], s);
    }
  p << "<h2 id=\"milestones\">Time to each unlock and upgrade level</h2><p>Whiskers 10 to 90 %, box 25 to 75 %, "
       "black line the median; runs that never reached a level are left out of its box (see the table below).</p>"
    << BoxPlots(d, d.milestones(), groups, keys);

  // Income per area.
  const std::vector<std::string> areas = d.Areas();
  const double bin = info.seconds >= 1800 ? 300 : 60;
  p << "<h2 id=\"income\">Income per area over time</h2><p>Median coins a minute earned by each area, in bins of "
    << ClockText(bin) << ".</p>";
  for (const std::string& b : balances)
    for (const std::string& s : strategies) {
      std::vector<double> starts;
      const auto income = d.IncomePerArea(b, s, bin, starts);
      std::vector<Series> series;
      for (size_t a = 0; a < areas.size() && a < income.size(); ++a) {
        const std::vector<double>& mid = income[a];
        std::vector<double> t;
        for (double t0 : starts) t.push_back(t0 + bin / 2);
        series.push_back({areas[a], kAreaColours[a % std::size(kAreaColours)], t, mid, mid, mid, false});
      }
      p << "<h3>" << Esc(s) << (balances.size() > 1 ? " (" + Esc(b) + ")" : "") << "</h3>"
        << LineChart("income per area, " + s + ", " + b, series, "coins a minute", true);
    }

  // Stalls.
  p << "<h2 id=\"stalls\">Stalls: the longest waits for the next purchase</h2><p>For each purchase, the median "
       "time since the purchase before it (from the end of the tutorial).</p><div class=\"stalls\">";
  for (const std::string& b : balances)
    for (const std::string& s : strategies)
      p << StallBars(d.Stalls(b, s, 8), StrategyColour(d, s), s + (balances.size() > 1 ? " (" + b + ")" : ""));
  p << "</div>";

  // Medians table.
  p << "<h2 id=\"medians\">Medians</h2><p>Median game time to each milestone, and in how many runs it was "
       "reached.</p><table><tr><th>milestone</th>";
  for (const auto& [b, s] : keys) p << "<th>" << Esc(s) << (balances.size() > 1 ? "<br/>" + Esc(b) : "") << "</th>";
  p << "</tr>";
  for (const std::string& m : d.milestones()) {
    p << "<tr><td class=\"name\">" << Esc(m) << "</td>";
    for (const auto& [b, s] : keys) {
      const auto t = d.Times(b, s, m);
      const size_t n = d.Runs(b, s).size();
      p << "<td>" << (t.empty() ? "-" : ClockText(Quantile(t, 0.5))) << " <small>(" << t.size() << "/" << n
        << ")</small></td>";
    }
    p << "</tr>";
  }
  p << "<tr><td class=\"name\">coins at the end</td>";
  for (const auto& [b, s] : keys) {
    std::vector<double> c;
    for (const RunResult* r : d.Runs(b, s)) c.push_back(static_cast<double>(r->coins));
    p << "<td>" << CoinsText(Quantile(c, 0.5)) << "</td>";
  }
  p << "</tr></table>";

  // Differences between balance files.
  if (balances.size() > 1) {
    p << "<h2 id=\"differences\">Differences between balance files</h2><p>Median time in each file against "
      << Esc(balances[0]) << ": later in red, earlier in green.</p><table><tr><th>milestone</th><th>strategy</th>";
    for (const std::string& b : balances) p << "<th>" << Esc(b) << "</th>";
    for (size_t k = 1; k < balances.size(); ++k)
      p << "<th>" << Esc(balances[k]) << " &#8722; " << Esc(balances[0]) << "</th>";
    p << "</tr>";
    for (const std::string& m : d.milestones())
      for (const std::string& s : strategies) {
        std::vector<double> med;
        bool any = false;
        for (const std::string& b : balances) {
          const auto t = d.Times(b, s, m);
          med.push_back(t.empty() ? -1 : Quantile(t, 0.5));
          any = any || !t.empty();
        }
        if (!any) continue;
        p << "<tr><td class=\"name\">" << Esc(m) << "</td><td class=\"name\">" << Esc(s) << "</td>";
        for (double v : med) p << "<td>" << ClockText(v) << "</td>";
        for (size_t k = 1; k < med.size(); ++k) {
          if (med[0] < 0 || med[k] < 0) {
            p << "<td>" << (med[k] < 0 ? "not reached" : "newly reached") << "</td>";
            continue;
          }
          const double delta = med[k] - med[0];
          p << "<td class=\""
            << (delta > 0.5    ? "later"
                : delta < -0.5 ? "earlier"
                               : "same")
            << "\">" << (delta >= 0 ? "+" : "&#8722;") << ClockText(std::fabs(delta)) << "</td>";
        }
        p << "</tr>";
      }
    p << "</table>";
  }
  p << "<p><small>Data: runs.csv and runs.json beside this page, every run's own JSON in runs/.</small></p>"
    << "</body></html>\n";
  return p.str();
}

}  // namespace fy
