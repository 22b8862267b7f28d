/*
 * Reduces the runs of a sweep to medians, percentile bands and comparisons, and exports them as
 * CSV and JSON. The constructor labels the balance files, fixes the order of strategies and
 * milestones and sorts runs_; the const methods then only read that state. They typically pick one
 * group with Runs, collect a number per run and hand the numbers to Quantile. Two clocks are in
 * use: milestones, Coins, IncomePerArea and Stalls go by game seconds, while Earned, Income and
 * Levels go by player seconds, and the samples tie the two together. A negative time or amount
 * stands for "not reached" and has to be dropped before a median is taken.
 */
#include "report/ReportData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

namespace fy {

// Takes its own copy because it sorts. For {10, 20, 40} and q = 0.9 the position is 0.9 * 2 = 1.8,
// so the result is 20 + (40 - 20) * 0.8 = 36.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  // At q = 1 lo is already the last index, so hi must not step past it.
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

namespace {

// A linear search rather than a set, because the list has to keep the order in which values first
// appear.
void AddOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

double TimeOf(const RunResult& r, const std::string& milestone) {
  if (milestone == ReportData::kAllAreas) return r.allAreasAt;
  for (const RunResult::Milestone& m : r.milestones)
    if (m.name == milestone) return m.t;
  return -1;
}

// Goes through a whole number because std::to_string of a double would print 15 as "15.000000".
std::string Num0(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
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
  // Labels are keyed by the full path, so runs of one file share a label. balances_ keeps the
  // order of first appearance, and its first entry is the base that Compare measures against; this
  // has to happen before runs_ is sorted.
  for (RunResult& r : runs_) {
    auto [it, fresh] = labels.try_emplace(r.balance);
    if (fresh) {
      // stem() drops only the last extension, so the dot in a sweep label ending in "~x0.5"
      // survives.
      std::string label = r.balance.empty() ? "shipped" : std::filesystem::path(r.balance).stem().string();
      // Two files of the same name in different folders would fall into one group. With "x" as the
      // only label so far, a second x.json becomes "x#2".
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
  // This list holds the known strategies too; AddOnce leaves out those already in strategies_.
  std::vector<std::string> others;
  for (const RunResult& r : runs_) AddOnce(others, r.strategy);
  std::sort(others.begin(), others.end());
  for (const std::string& s : others) AddOnce(strategies_, s);
  // Both lists are complete by now, so the search finds each label and strategy.
  const auto index = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) - list.begin();
  };
  // Seed and file come last in the key, so the order inside a group does not depend on the order
  // in which the runs were passed in.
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
  // Sorting pairs orders milestones by median time and breaks ties by name. The medians cover only
  // the runs that reached the milestone.
  std::vector<std::pair<double, std::string>> order;
  for (auto& [name, ts] : times) order.emplace_back(Quantile(ts, 0.5), name);
  std::sort(order.begin(), order.end());
  for (auto& [t, name] : order) milestones_.push_back(name);
  if (allAreas) milestones_.push_back(kAllAreas);
}

// The pointers lead into runs_ and hold only as long as this object keeps its runs in place. They
// come in the sorted order, by seed and then file; an unknown label or strategy gives an empty
// list.
std::vector<const RunResult*> ReportData::Runs(const std::string& balance, const std::string& strategy) const {
  std::vector<const RunResult*> out;
  for (const RunResult& r : runs_)
    if (r.balanceLabel == balance && r.strategy == strategy) out.push_back(&r);
  return out;
}

// The result can be shorter than Runs, so its indexes do not line up with seeds; Compare pairs by
// seed instead.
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
  // The run with the most samples lends its times to the whole band. If no run has samples, grid
  // stays null but the loop below does not run.
  size_t longest = 0;
  const RunResult* grid = nullptr;
  for (const RunResult* r : runs)
    if (r->samples.size() > longest) longest = r->samples.size(), grid = r;
  for (size_t i = 0; i < longest; ++i) {
    // Runs are matched by sample index, not by time, so the band relies on all of them sampling at
    // the same game times. Past its end a run repeats its last sample.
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

namespace {

// key is matched as a prefix of the track; a '#' in name marks where the rest of the track goes.
struct KeyName {
  const char* key;
  const char* name;
};
// Store keys of the upgrade tracks, longest first where one starts another.
constexpr KeyName kTrackNames[] = {
    {"CrusherSpeedLevel", "Crusher # speed"}, {"CrusherLevel", "Crusher # level"},
    {"AddRobotLevel", "Factory robots"},      {"RobotLevel", "Factory robot speed"},
    {"CoinLevel", "Coin multiplier"},         {"ChimneyUpgrade", "Power house chimney"},
    {"PHSpeedUpgrade", "Power house speed"},  {"PlaneCraneLevel", "Plane crane"},
    {"PlaneSpeedLevel", "Plane line speed"},  {"craneLevel", "Ship crane"},
    {"speedLevel", "Ship line speed"},        {"UnlockedCrushers", "Crushers bought"},
    {"PowerHouseArea", "Power house bought"}, {"ShipArea", "Ship line bought"},
    {"PlaneArea", "Plane line bought"},
};

// These tracks are shown without a level by FriendlyName and counted as areas by Kpis.
bool IsArea(const std::string& track) {
  return track == "PowerHouseArea" || track == "ShipArea" || track == "PlaneArea";
}

/// Values of `f` by seed for the runs of one balance file and strategy (-1: not reached).
template <class F>
std::map<unsigned long long, double> BySeed(const std::vector<const RunResult*>& runs, F f) {
  std::map<unsigned long long, double> out;
  // One value per seed: if a seed occurs twice in a group, the later run in sorted order replaces
  // the earlier one.
  for (const RunResult* r : runs) out[r->seed] = f(*r);
  return out;
}

}  // namespace

// Splits at the last space. Without a space the whole text is the track and the level is 0.
std::string TrackOf(const std::string& milestone, int* level) {
  const auto space = milestone.rfind(' ');
  if (level) *level = space == std::string::npos ? 0 : std::atoi(milestone.c_str() + space + 1);
  return space == std::string::npos ? milestone : milestone.substr(0, space);
}

// Tries the names in table order, so a longer key must stand before one it starts with.
// "CrusherLevel2" leaves "2" after its key and becomes "Crusher 3 level"; a rest that is no number
// is put in unchanged.
std::string FriendlyTrack(const std::string& track) {
  for (const KeyName& k : kTrackNames) {
    const std::string key = k.key;
    if (track.compare(0, key.size(), key) != 0) continue;
    std::string name = k.name;
    if (const auto hash = name.find('#'); hash != std::string::npos) {
      // Crushers count from 0 in the save and from 1 on the screen.
      const std::string rest = track.substr(key.size());
      const bool digits = !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
      name.replace(hash, 1, digits ? std::to_string(std::atoi(rest.c_str()) + 1) : rest);
    } else if (track.size() != key.size()) {
      // A key without '#' has to match the whole track, not just its start.
      continue;
    }
    return name;
  }
  return track;
}

// The all-areas milestone is tested first because TrackOf would split "all areas" at its space. An
// unchanged track means an unknown key, and then the full milestone is returned, level included.
std::string FriendlyName(const std::string& milestone) {
  if (milestone == ReportData::kAllAreas) return "All areas bought";
  int level = 0;
  const std::string track = TrackOf(milestone, &level);
  const std::string name = FriendlyTrack(track);
  if (name == track) return milestone;
  if (IsArea(track)) return name;
  return name + " " + std::to_string(level);
}

// Crusher numbers in offers are shown as they are, whereas FriendlyTrack adds 1 to those in store
// keys.
std::string FriendlyOffer(const std::string& offer) {
  if (offer == "income") return "Coin multiplier";
  const auto dot = offer.find('.');
  if (dot == std::string::npos) return offer;
  const std::string building = offer.substr(0, dot), slot = offer.substr(dot + 1);
  const bool speed = slot == "speed";
  if (slot != "speed" && slot != "level") return offer;
  // 7 is the length of "crusher"; what follows is the number.
  if (building.rfind("crusher", 0) == 0) return "Crusher " + building.substr(7) + (speed ? " speed" : " level");
  if (building == "factory") return speed ? "Factory robot speed" : "Factory robots";
  if (building == "power") return speed ? "Power house speed" : "Power house chimney";
  if (building == "ship") return speed ? "Ship line speed" : "Ship crane";
  if (building == "plane") return speed ? "Plane line speed" : "Plane crane";
  return offer;
}

// Sums all areas at the two samples around the time and interpolates. With 100 coins at 60 s and
// 400 at 120 s, asking for 90 s gives f = 0.5 and 250 coins.
double EarnedAt(const RunResult& r, double playerSeconds) {
  const auto total = [](const RunResult::Sample& s) {
    long long e = 0;
    for (long long v : s.earned) e += v;
    return static_cast<double>(e);
  };
  // The tolerance keeps a run whose last sample falls short of the mark by rounding alone.
  if (r.samples.empty() || r.samples.back().real + 1e-6 < playerSeconds) return -1;
  for (size_t i = 1; i < r.samples.size(); ++i) {
    const RunResult::Sample &a = r.samples[i - 1], &b = r.samples[i];
    if (b.real + 1e-9 < playerSeconds) continue;
    const double span = b.real - a.real;
    // Two samples at the same player time would divide by 0, so the later one is taken. A time
    // before the first sample gives a negative f, which the clamp turns into that sample's total.
    const double f = span > 0 ? (playerSeconds - a.real) / span : 1;
    return total(a) + (total(b) - total(a)) * std::clamp(f, 0.0, 1.0);
  }
  // Reached with a single sample, or when the time lies past the last one by less than the
  // tolerance above.
  return total(r.samples.back());
}

double ReportData::ShortestPlayerSeconds() const {
  // -1 means that no run has counted yet and comes back as 0. The minimum goes over the whole
  // sweep, not one group, so the bands of different groups end at the same time.
  double shortest = -1;
  for (const RunResult& r : runs_) {
    // A run without samples counts as 0 seconds long.
    const double end = r.samples.empty() ? 0 : r.samples.back().real;
    // A run that ended because everything was bought counts as going on: its earnings stand.
    if (r.ended == "everything bought") continue;
    shortest = shortest < 0 ? end : std::min(shortest, end);
  }
  return std::max(shortest, 0.0);
}

namespace {

// The shared loop behind Earned, Income and Levels: value gives one run's figure at a player time,
// and a negative figure leaves that run out of that point only.
ReportData::Band BandOver(const std::vector<const RunResult*>& runs, double step, double end,
                          const std::function<double(const RunResult&, double)>& value) {
  ReportData::Band b;
  // step has to be above 0 or the loop would not end. The small tolerance keeps the last grid
  // point when the repeated additions overshoot slightly.
  for (double t = 0; t <= end + 1e-6; t += step) {
    std::vector<double> v;
    for (const RunResult* r : runs)
      if (const double x = value(*r, t); x >= 0) v.push_back(x);
    if (v.empty()) {
      if (b.t.empty()) continue;  // a measure that starts late (income over a window)
      // A gap after the start ends the band, so its points are always consecutive grid times.
      break;
    }
    b.t.push_back(t);
    b.p10.push_back(Quantile(v, 0.1));
    b.p50.push_back(Quantile(v, 0.5));
    b.p90.push_back(Quantile(v, 0.9));
  }
  return b;
}

/// A run that bought everything keeps earning at its last rate in nobody's sweep: it holds
/// its last figure, like one that ran on with nothing left to buy.
double EarnedHeld(const RunResult& r, double t) {
  const double e = EarnedAt(r, t);
  // Other runs that stopped early keep their -1, so BandOver skips them and Kpis leaves the figure
  // out.
  if (e >= 0 || r.ended != "everything bought" || r.samples.empty()) return e;
  return EarnedAt(r, r.samples.back().real);
}

}  // namespace

// Stopping at the shortest counted run keeps runs from dropping out partway, which would bend the
// percentiles without any change in play.
ReportData::Band ReportData::Earned(const std::string& balance, const std::string& strategy, double step) const {
  return BandOver(Runs(balance, strategy), step, ShortestPlayerSeconds(), EarnedHeld);
}

ReportData::Band ReportData::Income(const std::string& balance, const std::string& strategy, double step,
                                    double window) const {
  // Uses EarnedAt, not EarnedHeld: a run that bought everything leaves the band when it ends
  // instead of pulling the income down to 0.
  return BandOver(Runs(balance, strategy), step, ShortestPlayerSeconds(), [&](const RunResult& r, double t) {
    if (t < window) return -1.0;
    // Scaled from the window to a minute: 1000 coins earned at t - 300 and 2500 at t give 1500 *
    // 60 / 300 = 300 coins a minute.
    const double a = EarnedAt(r, t - window), b = EarnedAt(r, t);
    return a < 0 || b < 0 ? -1.0 : (b - a) * 60 / window;
  });
}

ReportData::Band ReportData::Levels(const std::string& balance, const std::string& strategy, const std::string& track,
                                    double step) const {
  return BandOver(Runs(balance, strategy), step, ShortestPlayerSeconds(), [&](const RunResult& r, double t) {
    if (r.samples.empty()) return -1.0;
    // Milestones are in game seconds; the samples map them to player seconds.
    const auto real = [&](double game) {
      // Takes the first sample at or after the milestone, so a level shows up to one sample late
      // but not early. A milestone after the last sample gets that sample's time.
      for (const RunResult::Sample& s : r.samples)
        if (s.t + 1e-6 >= game) return s.real;
      return r.samples.back().real;
    };
    // A run that has not bought the track counts as level 0 and stays in the median, unlike a run
    // without samples.
    int top = 0;
    for (const RunResult::Milestone& m : r.milestones) {
      int level = 0;
      if (TrackOf(m.name, &level) == track && real(m.t) <= t + 1e-6) top = std::max(top, level);
    }
    return static_cast<double>(top);
  });
}

std::vector<std::string> ReportData::Tracks() const {
  std::vector<std::pair<double, std::string>> first;
  // Keeps the earliest purchase of each track over all runs and strategies; tracks first bought at
  // the same time are ordered by name below.
  std::map<std::string, double> seen;
  for (const RunResult& r : runs_)
    for (const RunResult::Milestone& m : r.milestones) {
      const std::string t = TrackOf(m.name);
      auto [it, fresh] = seen.try_emplace(t, m.t);
      if (!fresh) it->second = std::min(it->second, m.t);
    }
  for (const auto& [t, at] : seen) first.emplace_back(at, t);
  std::sort(first.begin(), first.end());
  std::vector<std::string> out;
  for (const auto& [at, t] : first) out.push_back(t);
  return out;
}

ReportData::Kpi ReportData::Kpis(const std::string& balance, const std::string& strategy) const {
  Kpi k;
  const auto runs = Runs(balance, strategy);
  k.n = static_cast<int>(runs.size());
  constexpr double kMinutes[] = {15, 30, 60};
  // The three marks fill earned[0] to earned[2], so kMinutes and Kpi::earned must keep the same
  // length.
  for (size_t i = 0; i < 3; ++i) {
    std::vector<double> v;
    for (const RunResult* r : runs)
      if (const double e = EarnedHeld(*r, kMinutes[i] * 60); e >= 0) v.push_back(e);
    // A median over only the runs that lasted would not be comparable, so one run that falls short
    // leaves the mark at -1.
    if (v.size() == runs.size() && !v.empty()) k.earned[i] = Quantile(v, 0.5);
  }
  std::vector<double> purchases, areas, idle, ratio;
  for (const RunResult* r : runs) {
    int a = 0;
    // IsArea adds 1 for an area and 0 otherwise; purchases below counts areas as well.
    for (const RunResult::Milestone& m : r->milestones) a += IsArea(TrackOf(m.name));
    purchases.push_back(static_cast<double>(r->milestones.size()));
    areas.push_back(a);
    idle.push_back(r->idleSeconds / 60);
    ratio.push_back(r->playerPerGame);
    k.stuck += r->stuckAt >= 0;
  }
  k.purchases = Quantile(purchases, 0.5);
  k.areas = Quantile(areas, 0.5);
  k.idleMinutes = Quantile(idle, 0.5);
  k.playerPerGame = Quantile(ratio, 0.5);
  return k;
}

// Pairs runs by seed, so the two sides of a difference share their seed and differ in the balance
// file.
std::vector<ReportData::Comparison> ReportData::Compare(const std::string& other) const {
  std::vector<Comparison> out;
  if (balances_.empty()) return out;
  const std::string& base = balances_[0];
  const auto row = [&](const std::string& measure, const std::string& strategy, bool earnings,
                       const std::function<double(const RunResult&)>& f) {
    // BySeed folds repeated seeds together, so the run counts below are counts of seeds.
    const auto a = BySeed(Runs(base, strategy), f), b = BySeed(Runs(other, strategy), f);
    Comparison c;
    c.measure = measure;
    c.strategy = strategy;
    c.earnings = earnings;
    // The medians use every seed that reached the measure, the difference only seeds where both
    // sides did. With base 100 and 200 and other 90 and not reached, the medians are 150 and 90
    // but the only difference is -10.
    std::vector<double> va, vb, diffs;
    for (const auto& [seed, v] : a) {
      c.baseRuns++;
      if (v >= 0) va.push_back(v), c.baseReached++;
      const auto it = b.find(seed);
      if (it != b.end() && v >= 0 && it->second >= 0) diffs.push_back(it->second - v);
    }
    for (const auto& [seed, v] : b) {
      c.otherRuns++;
      if (v >= 0) vb.push_back(v), c.otherReached++;
    }
    // A measure that neither file reached gets no row.
    if (va.empty() && vb.empty()) return;
    c.base = va.empty() ? -1 : Quantile(va, 0.5);
    c.other = vb.empty() ? -1 : Quantile(vb, 0.5);
    c.diff = SummarisePaired(diffs);
    out.push_back(std::move(c));
  };
  const double longest = ShortestPlayerSeconds();
  // The fixed marks as far as the runs go, and the whole minutes every run lasted.
  std::vector<double> marks;
  // Runs of 45 minutes give the marks 15 and 30 here, and 45 is added below; runs of 10 minutes
  // give only 10.
  for (double minutes : {15.0, 30.0, 60.0})
    if (minutes * 60 <= longest + 1e-6) marks.push_back(minutes);
  if (const double end = std::floor(longest / 60); end >= 1 && (marks.empty() || end > marks.back()))
    marks.push_back(end);
  for (const std::string& s : strategies_)
    for (double minutes : marks)
      row("earned, " + Num0(minutes) + " min", s, true,
          [minutes](const RunResult& r) { return EarnedHeld(r, minutes * 60); });
  // Keeps the strategies of one milestone next to each other. row calls the function before it
  // returns, so m may be captured by reference.
  for (const std::string& m : milestones_)
    for (const std::string& s : strategies_) row(m, s, false, [&m](const RunResult& r) { return TimeOf(r, m); });
  return out;
}

std::vector<ReportData::OfferValue> ReportData::Values(const std::string& balance, const std::string& strategy) const {
  // Pools the valuations of all runs in the group, so an offer valued several times in one run
  // counts several times.
  std::map<std::string, std::vector<const RunResult::Value*>> byOffer;
  for (const RunResult* r : Runs(balance, strategy))
    for (const RunResult::Value& v : r->values) byOffer[v.offer].push_back(&v);
  std::vector<OfferValue> out;
  for (const auto& [offer, values] : byOffer) {
    OfferValue o;
    o.offer = offer;
    o.n = static_cast<int>(values.size());
    std::vector<double> prices, gains, paybacks;
    for (const RunResult::Value* v : values) {
      prices.push_back(static_cast<double>(v->price));
      gains.push_back(v->gainPerMinute);
      // Less than a coin a minute is nothing.
      o.dead += std::fabs(v->gainPerMinute) < 1;
      // dead and harmful do not overlap: -0.5 coins a minute is dead, -1 or less is harmful.
      o.harmful += v->gainPerMinute <= -1;
    }
    o.medianPrice = Quantile(prices, 0.5);
    o.gain = Quantile(gains, 0.5);
    o.gainLo = Quantile(gains, 0.1);
    o.gainHi = Quantile(gains, 0.9);
    // 600 coins at a gain of 120 a minute take 600 * 60 / 120 = 300 seconds. Below 1 coin a minute
    // there is no payback, which also keeps the divisor away from 0.
    o.payback = o.gain >= 1 ? o.medianPrice * 60 / o.gain : -1;
    out.push_back(std::move(o));
  }
  std::sort(out.begin(), out.end(), [](const OfferValue& a, const OfferValue& b) {
    // -1 would sort as the best payback, so it is swapped for a huge number that puts such offers
    // last.
    const double pa = a.payback < 0 ? 1e18 : a.payback, pb = b.payback < 0 ? 1e18 : b.payback;
    return pa < pb;
  });
  return out;
}

// The first list found stands for all runs; IncomePerArea indexes earnings by it, so the runs have
// to list the same areas in the same order.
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
  // Only whole bins are kept, up to the end of the longest run.
  for (double t = 0; t + binSeconds <= end + 1e-6; t += binSeconds) binStarts.push_back(t);
  // Cumulative earnings at a time: the last sample at or before it.
  const auto earnedAt = [](const RunResult& r, double t, size_t area) {
    // The amounts are running totals, so a bin's income is the difference of two lookups. Nothing
    // is interpolated, unlike in EarnedAt, and before the first sample the total is 0.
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
      // Runs that ended inside the bin are left out, since a cut-off bin would look like low
      // income. A rise from 400 to 1000 over 120 seconds is 600 * 60 / 120 = 300 coins a minute.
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
      // With the tutorial over at 100 and milestones at 80, 160, 160 and 400, the waits are 60 and
      // 240: the first came too early, and the repeat at 160 took no time. The milestones must be
      // in time order for this.
      if (m.t <= last) continue;
      waits[m.name].push_back(m.t - last);
      last = m.t;
    }
  }
  std::vector<Stall> out;
  // Each list got at least one wait when it was created, so max_element has something to point to.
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
    // Written even for a run without milestones, so that every run appears in the table.
    row(r, "end", r.gameSeconds);
  }
  return out.str();
}

std::string ReportData::Json() const {
  // ordered_json keeps the keys in the order they are added, where plain json would sort them by
  // name.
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
    // allAreasAt and stuckAt become null when they did not happen, but earnedBy60PlayerMinutes
    // stays -1 for a run shorter than an hour, even one that bought everything.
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
                    {"badActions", r.badActions},
                    {"earnedBy60PlayerMinutes", EarnedAt(r, 3600)},
                    {"playerPerGame", r.playerPerGame},
                    {"idleSeconds", r.idleSeconds},
                    {"stuckAt", r.stuckAt >= 0 ? nlohmann::ordered_json(r.stuckAt) : nullptr},
                    {"balanceDigest", r.balanceDigest},
                    {"build", r.build},
                    {"secondsAsked", r.secondsAsked}});
  }
  nlohmann::ordered_json j;
  j["rows"] = rows;
  j["runs"] = runs;
  // Indents by two spaces; dump throws if a string is not valid UTF-8.
  return j.dump(2);
}

}  // namespace fy
