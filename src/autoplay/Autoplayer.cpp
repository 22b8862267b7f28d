#include "autoplay/Autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "content/MainScene.h"
#include "platform/core/World.h"

namespace fy {

namespace {

// The tutorial's hints, as the player reads them.
constexpr const char* kHintTapCrusher = "Hint0_TapCrusher";
constexpr const char* kHintUpgrade = "Canvas/Hint1_Upgrade";
constexpr const char* kHintClose = "Canvas/Hint2_Close";
constexpr const char* kHintTrucks = "Canvas/Hint3_Trucks";
constexpr const char* kHintTapFactory = "Hint4_TapFactory";
constexpr const char* kHintDone = "Canvas/Hint5_Done";
constexpr const char* kMergeButton = "Canvas/MergeButton";
/// A save whose tutorial was played before shows no hint: the player stops waiting for one.
constexpr double kNoHintSeconds = 10;
/// Swipes toward one target before the player gives up on it for a while.
constexpr int kMaxSwipes = 6;
constexpr double kRestSeconds = 20;
/// The longest drag of one swipe (pixels).
constexpr float kMaxDrag = 650;

/// FNV-1a: the same number for a name on every machine (std::hash promises no such thing).
uint64_t NameHash(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

Autoplayer::Autoplayer(World& world, const MainScene& scene, const PlayerSettings& settings, uint64_t seed)
    : world_(world),
      settings_(settings),
      view_(world, scene),
      hands_(world, view_, world.time().gameTime),
      sampler_(world, scene),
      strategy_(MakeStrategy(settings.strategy)),
      random_(seed ^ (NameHash(settings.strategy) * 0x9E3779B97F4A7C15ull)),
      start_(world.time().gameTime),
      realStart_(world.time().realTime) {
  // A bad name is refused when the command line is read; this is the program's own mistake.
  if (!strategy_) strategy_ = MakeStrategy("tutorial");
  if (settings_.fork > 0) valuer_ = std::make_unique<PurchaseValuer>(world, settings_.fork);
  nextLook_ = Jittered(settings_.reaction);
}

Autoplayer::~Autoplayer() = default;

double Autoplayer::Now() const { return world_.time().gameTime - start_; }

double Autoplayer::RealNow() const { return world_.time().realTime - realStart_; }

double Autoplayer::Jittered(double seconds) {
  const double j = settings_.jitter;
  return seconds * (1 - j + 2 * j * static_cast<double>(random_.value()));
}

void Autoplayer::AfterFrame() { sampler_.AfterFrame(); }

void Autoplayer::BeforeFrame() {
  if (hands_.busy()) {
    hands_.BeforeFrame();
    return;
  }
  const double now = Now(), real = RealNow();
  if (finished() || real + 1e-9 < nextLook_) return;
  book_.Update(view_);
  NoticeUnlocks(now);
  strategy_->Observe(now, view_.Coins());
  if (allAreasAt_ < 0 && book_.AllAreasBought()) allAreasAt_ = now;
  if (strategy_->buys() && tutorialOverAt_ >= 0 && book_.EverythingBought()) {
    finishedAt_ = now;
    return;
  }
  wanted_ = false;
  const bool acted = Act(now);
  Account(acted, now, real);
  // An action takes the hands at least 60/apm seconds; a look that finds nothing to do is
  // repeated after a reaction time. Both in player seconds: a sped-up game clock does not
  // make hands faster.
  nextLook_ = real + Jittered(acted ? std::max(60.0 / settings_.apm, settings_.reaction) : settings_.reaction);
}

void Autoplayer::Account(bool acted, double now, double real) {
  if (tutorialOverAt_ >= 0 && !CheapestAffordable({book_, view_.Coins(), now})) idleSeconds_ += real - lastLook_;
  lastLook_ = real;
  if (acted) {
    longestGap_ = std::max(longestGap_, real - lastAction_);
    lastAction_ = real;
    wantSince_ = -1;
    return;
  }
  if (!wanted_) {
    wantSince_ = -1;
    return;
  }
  if (wantSince_ < 0) wantSince_ = real, wantSinceGame_ = now;
  if (stuckAt_ < 0 && real - wantSince_ >= kStuckSeconds) stuckAt_ = wantSinceGame_;
}

bool Autoplayer::WantsMerge() const {
  switch (settings_.merge) {
    case PlayerSettings::Merge::Never: return false;
    case PlayerSettings::Merge::Always: return true;
    case PlayerSettings::Merge::Full: break;
  }
  // Every robot spot taken: the factory sells no more robots, and a merge frees a spot.
  const Offer* robots = book_.Find("factory.level");
  return robots && robots->done;
}

void Autoplayer::NoticeUnlocks(double now) {
  for (const Offer& o : book_.offers()) {
    if (!o.IsLock()) continue;
    bool& was = lockDone_[o.id];
    if (o.done && !was) strategy_->Bought(o.id, o.price, now);
    was = o.done;
  }
}

bool Autoplayer::Act(double now) {
  const int tutorial = FollowTutorial(now);
  if (tutorial == 1) return true;
  if (const PanelBuilding* open = book_.OpenPanel(view_, lastTapped_)) return WorkPanel(*open, now);
  if (tutorial == 0) {
    wanted_ = true;  // a hint waits for its step
    return false;
  }

  if (strategy_->buys()) {
    if (view_.Pressable(kMergeButton) && WantsMerge()) {  // free: two robots of a kind side by side
      hands_.Press(kMergeButton);
      return true;
    }
    // A building whose panel it has not seen yet: look at its prices first.
    for (const PanelBuilding& b : book_.buildings())
      if (b.unlocked && !b.looked && !Resting(b.tap, now)) return GoTap(b.tap, b.id, now);
  }
  const Choice c = strategy_->Choose({book_, view_.Coins(), now});
  wanted_ = c.kind != Choice::Kind::Wait;
  return CarryOut(c, now);
}

int Autoplayer::FollowTutorial(double now) {
  if (tutorialOverAt_ >= 0) return -1;
  const bool done = view_.Shown(kHintDone);
  const bool any = done || view_.Shown(kHintTapCrusher) || view_.Shown(kHintUpgrade) || view_.Shown(kHintClose) ||
                   view_.Shown(kHintTrucks) || view_.Shown(kHintTapFactory);
  sawHint_ = sawHint_ || any;
  if (done || (!sawHint_ && now >= kNoHintSeconds)) {
    tutorialOverAt_ = now;
    return -1;
  }
  if (view_.Shown(kHintUpgrade)) {
    const std::string button = "Canvas/CrusherPanel/LevelButton";
    if (!view_.Pressable(button)) return 0;  // not enough coins yet
    hands_.Press(button);
    return 1;
  }
  if (view_.Shown(kHintClose)) {
    hands_.Press(OfferBook::CloseButton("Canvas/CrusherPanel"));
    return 1;
  }
  if (view_.Shown(kHintTapCrusher)) return GoTap(book_.Building("crusher1")->tap, "crusher1", now) ? 1 : 0;
  if (view_.Shown(kHintTapFactory)) return GoTap(book_.Building("factory")->tap, "factory", now) ? 1 : 0;
  return 0;  // the camera follows the first truck: watch
}

bool Autoplayer::WorkPanel(const PanelBuilding& open, double now) {
  book_.ReadPanel(view_, open.id);
  if (strategy_->buys() && tutorialOverAt_ >= 0) {
    const Choice c = strategy_->Choose({book_, view_.Coins(), now});
    const Offer* o = c.kind == Choice::Kind::Buy ? book_.Find(c.offer) : nullptr;
    const bool here = o && !o->IsLock() && (o->building == open.id || o->kind == Offer::Kind::Income);
    if (here) {
      const std::string button = o->kind == Offer::Kind::Income ? open.panel + "/CoinButton" : o->button;
      if (view_.Pressable(button)) {
        const long long price = o->price;
        const std::string id = o->id;
        const bool valuing = valuer_ && valuer_->Before();
        if (hands_.Press(button)) {
          strategy_->Bought(id, price, now);
          if (valuing) {
            valuer_->After(now, id, price);
            if (!valuer_->values().empty() && valuer_->values().back().offer == id)
              strategy_->Measured(id, valuer_->values().back().gainPerMinute / 60, now);
          }
        }
        return true;
      }
    }
  }
  hands_.Press(OfferBook::CloseButton(open.panel));
  return true;
}

bool Autoplayer::CarryOut(const Choice& c, double now) {
  switch (c.kind) {
    case Choice::Kind::Wait: return false;
    case Choice::Kind::SpeedTap: return SpeedTap(now);
    case Choice::Kind::Buy: break;
  }
  const Offer* o = book_.Find(c.offer);
  if (!o) return false;
  if (o->IsLock()) return GoTap(o->tap, "", now);
  // The income level is sold in every panel: the factory's is always there.
  const PanelBuilding* b = book_.Building(o->building.empty() ? "factory" : o->building);
  return b && GoTap(b->tap, b->id, now);
}

bool Autoplayer::Resting(const std::string& target, double now) {
  const auto it = resting_.find(target);
  if (it == resting_.end()) return false;
  if (now < it->second) return true;
  resting_.erase(it);
  return false;
}

bool Autoplayer::GoTap(const std::string& target, const std::string& building, double now) {
  if (Resting(target, now)) return false;
  if (swipeTarget_ != target) {
    swipeTarget_ = target;
    swipes_ = 0;
  }
  Vec2 point;
  if (view_.TapPoint(target, point)) {
    hands_.Tap(target, point);
    lastTapped_ = building;
    swipes_ = 0;
    return true;
  }
  if (swipes_ >= kMaxSwipes) {
    resting_[target] = now + kRestSeconds;
    swipes_ = 0;
    return false;
  }
  ++swipes_;
  return SwipeToward(target);
}

bool Autoplayer::SwipeToward(const std::string& target) {
  const Vec2 size = view_.size();
  const Vec2 middle(size.x * 0.5f, size.y * 0.45f);
  Vec2 seen;
  Vec2 drag = view_.Project(target, seen) ? middle - seen : Vec2(0, size.y * 0.5f);  // behind: pull it in
  if (glm::length(drag) < 80)
    drag = Vec2(120.0f * static_cast<float>(swipes_ % 2 ? 1 : -1), 100);  // hidden by something
  if (const float len = glm::length(drag); len > kMaxDrag) drag *= kMaxDrag / len;
  // Start where the finger meets only the ground, or the swipe would tap what lies there.
  constexpr float kSteps[] = {0, 120, -120, 240, -240, 360, -360};
  for (float dy : kSteps) {
    for (float dx : kSteps) {
      const Vec2 from = middle - drag * 0.5f + Vec2(dx, dy);
      if (view_.IsFreeGround(from) && view_.InPlayArea(from + drag)) {
        hands_.Swipe(from, from + drag);
        return true;
      }
    }
  }
  return SwipeFromAnywhere(drag);
}

bool Autoplayer::SwipeFromAnywhere(Vec2 drag) {
  // Buildings can fill the whole middle of the view: look for ground anywhere on the screen,
  // and shorten the drag when the full one would leave the playable part.
  const Vec2 size = view_.size();
  constexpr int kAcross = 9;
  constexpr float kScales[] = {1.0f, 0.5f, 0.25f};
  for (float scale : kScales) {
    const Vec2 d = drag * scale;
    for (int j = 0; j < kAcross; ++j) {
      for (int i = 0; i < kAcross; ++i) {
        const Vec2 from(size.x * (static_cast<float>(i) + 0.5f) / kAcross,
                        size.y * (static_cast<float>(j) + 0.5f) / kAcross);
        if (view_.IsFreeGround(from) && view_.InPlayArea(from + d)) {
          hands_.Swipe(from, from + d);
          return true;
        }
      }
    }
  }
  return false;
}

bool Autoplayer::SpeedTap(double now) {
  Vec2 factory;
  const std::string& tap = book_.Building("factory")->tap;
  if (view_.Project(tap, factory) && view_.InPlayArea(factory)) {
    constexpr Vec2 kNear[] = {{0, -160}, {160, 0}, {-160, 0}, {0, 160}, {220, -220}, {-220, -220}};
    for (const Vec2& d : kNear) {
      if (view_.IsFreeGround(factory + d)) {
        hands_.Tap("", factory + d);
        return true;
      }
    }
    // Everything around the line is covered (a panel, a building in front): move the view
    // rather than stand still for good.
    ++swipes_;
    return SwipeToward(tap);
  }
  // Outside the playable screen, so GoTap only swipes it nearer: never a tap on the factory.
  return GoTap(tap, "factory", now);
}

std::string Autoplayer::Summary() const {
  int taps = 0, presses = 0, swipes = 0, refused = 0, offScreen = 0;
  for (const PlayerAction& a : actions()) {
    if (a.kind == "tap") ++taps, offScreen += !a.allowed;
    if (a.kind == "press") ++presses, refused += !a.allowed;
    if (a.kind == "swipe") ++swipes;
  }
  char ended[64] = "at --seconds", areas[64] = "no", buf[512];
  if (finished()) std::snprintf(ended, sizeof ended, "everything bought at %.2f s", finishedAt_);
  if (allAreasAt_ >= 0) std::snprintf(areas, sizeof areas, "%.2f s", allAreasAt_);
  std::snprintf(buf, sizeof buf,
                "player: %s\nplayer actions: %zu (taps %d, presses %d, swipes %d); unpressable presses %d, "
                "off-screen taps %d\nplayer ended: %s\nall areas bought: %s\n",
                settings_.ToString().c_str(), actions().size(), taps, presses, swipes, refused, offScreen, ended,
                areas);
  return buf;
}

std::string Autoplayer::Json(bool lean) const {
  nlohmann::ordered_json j;
  j["name"] = settings_.Name();
  j["settings"] = settings_.ToString();
  j["strategy"] = settings_.strategy;
  j["apm"] = settings_.apm;
  j["reaction"] = settings_.reaction;
  j["jitter"] = settings_.jitter;
  j["ended"] = finished() ? "everything bought" : "seconds";
  j["endedAt"] = finished() ? finishedAt_ : Now();
  j["tutorialEndedAt"] = tutorialOverAt_ >= 0 ? nlohmann::ordered_json(tutorialOverAt_) : nlohmann::ordered_json();
  j["allAreasAt"] = allAreasAt_ >= 0 ? nlohmann::ordered_json(allAreasAt_) : nlohmann::ordered_json();
  j["playerPerGame"] = Now() > 0 ? RealNow() / Now() : 1.0;
  j["stuckAt"] = stuckAt_ >= 0 ? nlohmann::ordered_json(stuckAt_) : nlohmann::ordered_json();
  j["idleSeconds"] = idleSeconds_;
  j["longestGap"] = std::max(longestGap_, RealNow() - lastAction_);
  nlohmann::ordered_json areas = nlohmann::ordered_json::array();
  for (const char* a : RunSampler::kAreas) areas.push_back(a);
  j["areas"] = areas;
  nlohmann::ordered_json samples = nlohmann::ordered_json::array();
  for (const RunSampler::Sample& s : sampler_.samples())
    samples.push_back({{"t", s.t}, {"real", s.real}, {"coins", s.coins}, {"earned", s.earned}});
  j["samples"] = samples;
  if (valuer_) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const PurchaseValue& v : valuer_->values())
      values.push_back({{"t", v.t},
                        {"offer", v.offer},
                        {"price", v.price},
                        {"gainPerMinute", v.gainPerMinute},
                        {"paybackSeconds",
                         v.paybackSeconds >= 0 ? nlohmann::ordered_json(v.paybackSeconds) : nlohmann::ordered_json()}});
    j["valueHorizon"] = valuer_->horizon();
    j["values"] = values;
  }
  if (lean) {
    int bad = 0;
    for (const PlayerAction& a : actions()) bad += !a.allowed;
    j["actionCount"] = actions().size();
    j["badActions"] = bad;
    return j.dump();
  }
  nlohmann::ordered_json acts = nlohmann::ordered_json::array();
  for (const PlayerAction& a : actions()) {
    nlohmann::ordered_json r{{"t", a.t},           {"real", a.real}, {"kind", a.kind},
                             {"target", a.target}, {"x", a.from.x},  {"y", a.from.y}};
    if (a.kind == "swipe") r["to"] = {a.to.x, a.to.y};
    r["allowed"] = a.allowed;
    r["outcome"] = a.outcome;
    acts.push_back(std::move(r));
  }
  j["actions"] = acts;
  return j.dump();
}

}  // namespace fy
