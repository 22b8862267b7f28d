#include "report/ReportData.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

namespace fy {

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

namespace {

void AddOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

double TimeOf(const RunResult& r, const std::string& milestone) {
  if (milestone == ReportData::kAllAreas) return r.allAreasAt;
  for (const RunResult::Milestone& m : r.milestones)
    if (m.name == milestone) return m.t;
  return -1;
}

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

ReportData::ReportData(std::vector<RunResult> runs) : runs_(std::move(runs)) {
  // Balance files are labelled by their file name; the shipped one is "shipped".
  std::map<std::string, std::string> labels;
  for (RunResult& r : runs_) {
    auto [it, fresh] = labels.try_emplace(r.balance);
    if (fresh) {
      std::string label = r.balance.empty() ? "shipped" : std::filesystem::path(r.balance).stem().string();
      for (const std::string& used : balances_)
        if (used == label) label += "#" + std::to_string(balances_.size() + 1);
      it->second = label;
      balances_.push_back(label);
    }
    r.balanceLabel = it->second;
  }
  // The strategies in the order the autoplayer lists them, others after them by name.
  for (const char* known : {"tutorial", "cheapest", "payback", "saver"})
    for (const RunResult& r : runs_)
      if (r.strategy == known) AddOnce(strategies_, r.strategy);
  std::vector<std::string> others;
  for (const RunResult& r : runs_) AddOnce(others, r.strategy);
  std::sort(others.begin(), others.end());
  for (const std::string& s : others) AddOnce(strategies_, s);
  const auto index = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) - list.begin();
  };
  std::sort(runs_.begin(), runs_.end(), [&](const RunResult& a, const RunResult& b) {
    const auto ka = std::make_tuple(index(balances_, a.balanceLabel), index(strategies_, a.strategy), a.seed, a.file);
    const auto kb = std::make_tuple(index(balances_, b.balanceLabel), index(strategies_, b.strategy), b.seed, b.file);
    return ka < kb;
  });

  std::map<std::string, std::vector<double>> times;
  bool allAreas = false;
  for (const RunResult& r : runs_) {
    for (const RunResult::Milestone& m : r.milestones) times[m.name].push_back(m.t);
    allAreas = allAreas || r.allAreasAt >= 0;
  }
  std::vector<std::pair<double, std::string>> order;
  for (auto& [name, ts] : times) order.emplace_back(Quantile(ts, 0.5), name);
  std::sort(order.begin(), order.end());
  for (auto& [t, name] : order) milestones_.push_back(name);
  if (allAreas) milestones_.push_back(kAllAreas);
}

std::vector<const RunResult*> ReportData::Runs(const std::string& balance, const std::string& strategy) const {
  std::vector<const RunResult*> out;
  for (const RunResult& r : runs_)
    if (r.balanceLabel == balance && r.strategy == strategy) out.push_back(&r);
  return out;
}

std::vector<double> ReportData::Times(const std::string& balance, const std::string& strategy,
                                      const std::string& milestone) const {
  std::vector<double> out;
  for (const RunResult* r : Runs(balance, strategy))
    if (const double t = TimeOf(*r, milestone); t >= 0) out.push_back(t);
  return out;
}

ReportData::Band ReportData::Coins(const std::string& balance, const std::string& strategy) const {
  Band b;
  const auto runs = Runs(balance, strategy);
  size_t longest = 0;
  const RunResult* grid = nullptr;
  for (const RunResult* r : runs)
    if (r->samples.size() > longest) longest = r->samples.size(), grid = r;
  for (size_t i = 0; i < longest; ++i) {
    std::vector<double> v;
    for (const RunResult* r : runs)
      if (!r->samples.empty()) v.push_back(static_cast<double>(r->samples[std::min(i, r->samples.size() - 1)].coins));
    b.t.push_back(grid->samples[i].t);
    b.p10.push_back(Quantile(v, 0.1));
    b.p50.push_back(Quantile(v, 0.5));
    b.p90.push_back(Quantile(v, 0.9));
  }
  return b;
}

std::vector<std::string> ReportData::Areas() const {
  for (const RunResult& r : runs_)
    if (!r.areas.empty()) return r.areas;
  return {};
}

std::vector<std::vector<double>> ReportData::IncomePerArea(const std::string& balance, const std::string& strategy,
                                                           double binSeconds, std::vector<double>& binStarts) const {
  const auto runs = Runs(balance, strategy);
  const size_t areas = Areas().size();
  double end = 0;
  for (const RunResult* r : runs)
    if (!r->samples.empty()) end = std::max(end, r->samples.back().t);
  binStarts.clear();
  for (double t = 0; t + binSeconds <= end + 1e-6; t += binSeconds) binStarts.push_back(t);
  // Cumulative earnings at a time: the last sample at or before it.
  const auto earnedAt = [](const RunResult& r, double t, size_t area) {
    long long e = 0;
    for (const RunResult::Sample& s : r.samples) {
      if (s.t > t + 1e-6) break;
      if (area < s.earned.size()) e = s.earned[area];
    }
    return static_cast<double>(e);
  };
  std::vector<std::vector<double>> out(areas);
  for (size_t a = 0; a < areas; ++a) {
    for (double t0 : binStarts) {
      std::vector<double> v;
      for (const RunResult* r : runs)
        if (!r->samples.empty() && r->samples.back().t + 1e-6 >= t0 + binSeconds)
          v.push_back((earnedAt(*r, t0 + binSeconds, a) - earnedAt(*r, t0, a)) * 60 / binSeconds);
      out[a].push_back(Quantile(v, 0.5));
    }
  }
  return out;
}

std::vector<ReportData::Stall> ReportData::Stalls(const std::string& balance, const std::string& strategy,
                                                  size_t count) const {
  std::map<std::string, std::vector<double>> waits;
  for (const RunResult* r : Runs(balance, strategy)) {
    // The clock starts when the tutorial hands over: its own steps are not waits.
    double last = std::max(r->tutorialEndedAt, 0.0);
    for (const RunResult::Milestone& m : r->milestones) {
      if (m.t <= last) continue;
      waits[m.name].push_back(m.t - last);
      last = m.t;
    }
  }
  std::vector<Stall> out;
  for (auto& [name, w] : waits)
    out.push_back({name, Quantile(w, 0.5), *std::max_element(w.begin(), w.end()), static_cast<int>(w.size())});
  std::sort(out.begin(), out.end(), [](const Stall& a, const Stall& b) { return a.medianWait > b.medianWait; });
  if (out.size() > count) out.resize(count);
  return out;
}

std::string ReportData::Csv() const {
  std::ostringstream out;
  out << "balance,strategy,seed,run,milestone,seconds\n";
  const auto row = [&](const RunResult& r, const std::string& milestone, double t) {
    out << CsvField(r.balanceLabel) << ',' << CsvField(r.strategy) << ',' << r.seed << ',' << CsvField(r.file) << ','
        << CsvField(milestone) << ',' << t << '\n';
  };
  for (const RunResult& r : runs_) {
    for (const RunResult::Milestone& m : r.milestones) row(r, m.name, m.t);
    if (r.allAreasAt >= 0) row(r, kAllAreas, r.allAreasAt);
    row(r, "end", r.gameSeconds);
  }
  return out.str();
}

std::string ReportData::Json() const {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const RunResult& r : runs_) {
    const auto row = [&](const std::string& milestone, double t) {
      rows.push_back({{"balance", r.balanceLabel},
                      {"strategy", r.strategy},
                      {"seed", r.seed},
                      {"run", r.file},
                      {"milestone", milestone},
                      {"seconds", t}});
    };
    for (const RunResult::Milestone& m : r.milestones) row(m.name, m.t);
    if (r.allAreasAt >= 0) row(kAllAreas, r.allAreasAt);
    row("end", r.gameSeconds);
    runs.push_back({{"run", r.file},
                    {"balance", r.balanceLabel},
                    {"balanceFile", r.balance},
                    {"strategy", r.strategy},
                    {"settings", r.settings},
                    {"seed", r.seed},
                    {"gameSeconds", r.gameSeconds},
                    {"coins", r.coins},
                    {"ended", r.ended},
                    {"allAreasAt", r.allAreasAt >= 0 ? nlohmann::ordered_json(r.allAreasAt) : nullptr},
                    {"errorsLogged", r.errors},
                    {"warningsLogged", r.warnings},
                    {"actions", r.actions},
                    {"badActions", r.badActions}});
  }
  nlohmann::ordered_json j;
  j["rows"] = rows;
  j["runs"] = runs;
  return j.dump(2);
}

}  // namespace fy
