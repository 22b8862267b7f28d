/*
 * Follows a running main scene from outside by comparing its state after each frame with what was
 * last seen, and turns the differences into timeline events and running totals. The first frame
 * collects the store keys and buttons to watch and takes the wallet and key values as a baseline;
 * later frames report changes against it. Periodic samples go to the same timeline as flat named
 * fields. The summary and the JSON are then built from the totals, the kept events and the live
 * store and scene.
 */
#include "sim/SimRecorder.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "content/MainScene.h"
#include "core/CoinsManager.h"
#include "core/GameConstants.h"
#include "core/LevelManager.h"
#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "factory/SpotReferences.h"
#include "interaction/ClickDetection.h"
#include "interaction/ObjectFollower.h"
#include "interaction/TutorialManager.h"
#include "logistics/BuyCrusher.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/PyramidStack.h"
#include "logistics/TransportTruck.h"
#include "platform/analytics/Analytics.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "powerhouse/PHManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/References.h"
#include "shipyard/SDGamePlay.h"
#include "shipyard/SpeedUpgradeManager.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {

namespace {

constexpr const char* kTutorialStates[] = {"start",         "crusherClicked", "crusherUpdated",
                                           "crusherClosed", "truckFollow",    "truckReached",
                                           "clickFactory",  "factoryUpdated", "tutorialEnd"};
constexpr const char* kTruckNames[] = {"vehicle", "cargo", "powerHouse", "plane"};

// A state outside the table is shown as its number, so 9 gives "9" and not a read past the end.
// The bound 9 is the table's length and must change with it.
std::string StateName(int s) { return s >= 0 && s < 9 ? kTutorialStates[s] : std::to_string(s); }

}  // namespace

// Collects in three passes: world objects with a tappable component, the three area signs, then
// the buttons. A path is listed once, with the action and label of the pass that reached it first.
std::vector<SimTarget> ListTargets(World& world, const MainScene& scene) {
  std::vector<SimTarget> out;
  const auto add = [&](GameObject* obj, const char* action, const char* what) {
    if (!obj) return;
    const std::string path = PathOf(*obj);
    // Scripts find their targets by path, so a path that leads to another object would act on the
    // wrong one. The error is only logged; the target is still listed.
    if (world.FindByPath(path) != obj) Log::Error("ListTargets: the path '" + path + "' names another object first");
    // An object that is both a buy spot and a building stays a "buy spot", because that test runs
    // first.
    for (const SimTarget& t : out)
      if (t.path == path) return;
    out.push_back({path, action, what});
  };
  for (GameObject* obj : world.objects()) {
    if (obj->GetComponent<BuyCrusher>()) add(obj, "tap", "buy spot");
    if (obj->GetComponent<ClickDetection>()) add(obj, "tap", "building");
    if (obj->GetComponent<ShipDevelopment::SDGamePlay>() || obj->GetComponent<PlaneDevelopment::PDGamePlay>() ||
        obj->GetComponent<PHManager>())
      add(obj, "tap", "locked area");
  }
  add(scene.ship.sign.get(), "tap", "sign");
  add(scene.plane.sign.get(), "tap", "sign");
  add(scene.power.sign.get(), "tap", "sign");
  for (GameObject* obj : world.objects())
    if (obj->GetComponent<Button>()) add(obj, "press", "button");
  return out;
}

SimRecorder::SimRecorder(World& world, const MainScene& scene, MemoryAnalyticsSink* sink)
    : world_(world), scene_(scene), sink_(sink), timeline_(world) {}

bool SimRecorder::StreamEventsTo(const std::string& path, std::string* problem) {
  return timeline_.StreamTo(path, problem);
}

// Gathers the names from the components that own the keys, so renamed keys in the scene are
// followed. Names may repeat when components share a key; WatchKeys drops the repeats.
std::vector<std::string> SimRecorder::KeyNames() const {
  std::vector<std::string> keys{"UnlockedCrushers", GameConstants::TotalEaringPref};
  // The argument serves only to pass its type; the temporary's contents are not used.
  const auto all = [&](auto tag) { return world_.FindObjectsOfType<decltype(tag)>(true); };
  for (auto* c : all(CoinsManager{})) keys.insert(keys.end(), {c->coinsId, c->coinsLevelId});
  for (auto* c : all(TutorialManager{})) keys.push_back(c->tutorialShownKey);
  for (auto* c : all(LevelManager{})) keys.push_back(c->levelsId);
  for (auto* c : all(ShipDevelopment::SDGamePlay{})) keys.push_back(c->areaKey);
  for (auto* c : all(PlaneDevelopment::PDGamePlay{})) keys.push_back(c->areaKey);
  for (auto* c : all(PHManager{})) keys.insert(keys.end(), {c->areaKey, c->chimneyUpgradeKey, c->speedUpgradeKey});
  for (auto* c : all(AddRobotUpgradeManager{})) keys.push_back(c->addRobotLevelId);
  for (auto* c : all(RobotUpgradeManager{})) keys.push_back(c->robotLevelId);
  for (auto* c : all(ShipDevelopment::CraneUpgradeManager{})) keys.push_back(c->craneLevelId);
  for (auto* c : all(ShipDevelopment::SpeedUpgradeManager{})) keys.push_back(c->speedLevelId);
  for (auto* c : all(SpotReferences{})) keys.push_back(c->key());
  // These keys are built from the crusher's id: an id of "3" gives "CrusherLevel3" and
  // "CrusherSpeedLevel3".
  if (CrusherSceneManager* m = scene_.yard.manager.get())
    for (const auto& c : m->allCrushers)
      keys.insert(keys.end(), {"CrusherLevel" + c.crusherId, "CrusherSpeedLevel" + c.crusherId});
  return keys;
}

std::map<std::string, std::string> SimRecorder::StoreKeys() const {
  std::map<std::string, std::string> out;
  const KeyValueStore& store = world_.store();
  for (const std::string& k : store.Keys()) {
    // The default marks a key that has no text: when it comes back, the value is read as an
    // integer instead. An integer 12 thus ends up as "12", while an empty text stays empty.
    const std::string s = store.GetString(k, "\x01");
    out[k] = s == "\x01" ? std::to_string(store.GetInt(k)) : s;
  }
  return out;
}

std::map<std::string, std::string> SimRecorder::ActiveTexts() const {
  std::map<std::string, std::string> out;
  for (GameObject* obj : world_.objects()) {
    if (!obj->activeInHierarchy()) continue;
    if (const Text* t = obj->GetComponent<Text>()) out[PathOf(*obj)] = t->text;
    // On an object with both kinds of label this one overwrites the first, as they share a path.
    if (const WorldText* t = obj->GetComponent<WorldText>()) out[PathOf(*obj)] = t->text;
  }
  return out;
}

void SimRecorder::Add(std::string kind, std::string what, long long value) {
  timeline_.Add(std::move(kind), std::move(what), value);
}

// Builds one flat list of fields; a part the scene lacks simply leaves its fields out, so readers
// must not expect each name in each sample. A name ending in [] is repeated for each element, and
// positions come as x, y, z in that order.
void SimRecorder::Sample() {
  std::vector<RecordField> f;
  if (const CFGamePlay* line = scene_.factory.line.get()) f.emplace_back("lineSpeed", line->currentTimeScale);
  f.emplace_back("timeScale", world_.time().timeScale);
  if (const CFGamePlay* line = scene_.factory.line.get()) {
    f.emplace_back("stock.factory", line->maxResources);
    f.emplace_back("stock.factoryBlocks", line->currentScrapCount);
  }
  if (const auto* s = scene_.ship.manager.get()) f.emplace_back("stock.ship", s->numberOfResources);
  if (const auto* p = scene_.plane.manager.get()) f.emplace_back("stock.plane", p->numberOfResources);
  if (const PHManager* p = scene_.power.manager.get()) f.emplace_back("stock.powerHouse", p->numberOfResources);
  // Slots that are inactive or lack a pyramid are skipped, so a position in this list is not a
  // slot number.
  for (const auto& slot : scene_.yard.slots)
    if (const PyramidStack* p = slot.pyramid.get(); p && slot.root && slot.root->activeInHierarchy())
      f.emplace_back("stock.pyramids[]", p->currentStackVal);
  for (const auto& t : scene_.yard.trucks) {
    const TransportTruck* truck = t.truck.get();
    if (!truck) continue;
    const std::string at = "trucks." + truck->name() + ".";
    const Vec3 p = truck->transform().position();
    f.emplace_back(at + "blocks", truck->currentStackVal);
    for (float c : {p.x, p.y, p.z}) f.emplace_back(at + "position[]", c);
  }
  if (const Camera* cam = Camera::main()) {
    const Vec3 p = cam->transform().position();
    // A point ahead of the camera rather than a direction: from (0, 10, 0) with forward (0, 0, 1)
    // it is (0, 10, 1).
    const Vec3 ahead = p + cam->transform().forward();
    for (float c : {p.x, p.y, p.z}) f.emplace_back("camera.position[]", c);
    for (float c : {ahead.x, ahead.y, ahead.z}) f.emplace_back("camera.lookingAt[]", c);
  }
  if (const ObjectFollower* follower = ObjectFollower::instance.get(); follower && follower->target) {
    const Vec3 p = follower->target->position();
    f.emplace_back("camera.target", follower->target->gameObject().name);
    for (float c : {p.x, p.y, p.z}) f.emplace_back("camera.targetPosition[]", c);
  }
  // Vehicles, ships and planes in the scene (queued ones too), by the id their records carry.
  const auto vehicle = [&](const GameObject& obj, int state) {
    // The id keeps two vehicles of the same name apart and links these fields to the event
    // records.
    const std::string at = "vehicles." + std::to_string(timeline_.sink().IdOf(obj)) + ".";
    const Vec3 p = obj.transform().position();
    f.emplace_back(at + "name", obj.name);
    f.emplace_back(at + "state", state);
    for (float c : {p.x, p.y, p.z}) f.emplace_back(at + "position[]", c);
  };
  for (const References* v : world_.FindObjectsOfType<References>())
    if (!v->leftWeldAbleParts.empty() || !v->rightWeldAbleParts.empty())  // robots carry References too
      vehicle(v->gameObject(), static_cast<int>(v->itemState));
  for (const ShipDevelopment::References* v : world_.FindObjectsOfType<ShipDevelopment::References>())
    vehicle(v->gameObject(), static_cast<int>(v->itemState));
  if (const TutorialManager* tm = TutorialManager::instance.get()) {
    for (const Ref<GameObject>& hint : tm->allTutorials) {
      if (!hint || !hint->activeInHierarchy()) continue;
      const Vec3 p = hint->transform().position();
      for (float c : {p.x, p.y, p.z}) f.emplace_back("hints." + hint->name + "[]", c);
    }
  }
  // The buttons were gathered on the first frame, so each reference is tested before use in case
  // its object has gone.
  for (const Ref<Button>& b : buttons_)
    if (b && b->interactable && b->isActiveAndEnabled()) f.emplace_back("pressable[]", PathOf(b->gameObject()));
  timeline_.AddFields("sample", std::move(f));
}

// These two kinds are what PollKeys reports and what Summary and Json pick out of `events`; a kind
// added there must be added here too, or it is missing from long runs.
void SimRecorder::KeepOnlyPurchases() { timeline_.KeepOnly({"purchase", "unlock"}); }

// Decides once for each key how a rise will be told. It appends to keys_, so a second call would
// watch every key twice and report each rise twice.
void SimRecorder::WatchKeys() {
  std::set<std::string> spots;
  // Spot keys are gathered first, because the loop below needs the full set to recognise them.
  for (const SpotReferences* spot : world_.FindObjectsOfType<SpotReferences>(true)) spots.insert(spot->key());
  std::set<std::string> seen;
  for (std::string& k : KeyNames()) {
    if (!seen.insert(k).second) continue;  // components sharing a key: one watch
    WatchedKey w;
    // Balances, progress flags and robot placement (merges move robots too) rise without a purchase.
    const bool ignored =
        k == "Coin" || k == "Level" || k == "TutorialShown" || spots.count(k) || k == GameConstants::TotalEaringPref;
    const bool unlock = k == "UnlockedCrushers" || k == "ShipArea" || k == "PlaneArea" || k == "PowerHouseArea";
    // Ignored is tested before Unlock, and whatever matches neither counts as a purchase. A new
    // key that rises without being bought therefore has to join the ignored list.
    w.rise = ignored ? KeyRise::Ignored : unlock ? KeyRise::Unlock : KeyRise::Purchase;
    // The name is moved out only here, after the tests above have read it.
    w.name = std::move(k);
    keys_.push_back(std::move(w));
  }
}

// On the first call the values found are stored without events, so levels already in the save are
// not reported as bought.
void SimRecorder::PollKeys(bool first) {
  // A level that rises is a purchase; an area or crusher key an unlock. Polled every frame,
  // so one lookup a key and no text.
  const KeyValueStore& store = world_.store();
  for (WatchedKey& k : keys_) {
    const int v = store.GetInt(k.name, kAbsent);
    // A key that vanishes keeps its last value: 3, absent, 3 again reports nothing.
    if (v == kAbsent) continue;  // not there yet (or text, which no level is)
    // An absent key counts as 0, so one that first appears at 1 in a later frame is a rise, and
    // one that appears at 0 is not.
    const int before = k.value == kAbsent ? 0 : k.value;
    // Stored before the tests below so that falls and ignored rises also move the baseline. After
    // 3, 1, 2 the step to 2 is reported.
    k.value = v;
    if (first || v <= before || k.rise == KeyRise::Ignored) continue;
    // The event carries the new value and not the step: a jump from 1 to 3 in a frame is one event
    // with 3.
    Add(k.rise == KeyRise::Unlock ? "unlock" : "purchase", k.name, v);
  }
}

// Must run once after every frame, since it sees only the difference between two calls. `first` is
// read before BeginFrame and marks the baseline frame for the wallet and the keys.
void SimRecorder::AfterFrame() {
  const bool first = timeline_.beforeStart();
  const bool sampleDue = timeline_.BeginFrame();
  if (first) {
    WatchKeys();  // the scene's components do not change their keys
    for (Button* b : world_.FindObjectsOfType<Button>(true)) buttons_.emplace_back(b);  // the interface is built once
  }
  // A sample nobody keeps or streams would cost two scans of every component a second.
  if (sampleDue && timeline_.recording()) Sample();

  if (const CoinsManager* wallet = CoinsManager::instance.get()) {
    const long long now = wallet->GetCoins();
    // Only the net change of a frame is visible: earning 50 and spending 20 between two calls
    // gives one payout of 30.
    if (!first && now > coins) Add("payout", "coins", now - coins);
    if (!first && now < coins) Add("spend", "coins", coins - now);
    coins = now;
  }
  PollKeys(first);

  if (const TutorialManager* tm = TutorialManager::instance.get()) {
    const int s = static_cast<int>(tm->tutorialState);
    // The stored state starts at -1, which no named state has, so the opening state is reported as
    // well.
    if (s != tutorialState_) {
      Add("tutorial", StateName(s), s);
      tutorialState_ = s;
    }
    tutorialEnded = tm->tutorialState == TutorialManager::TutorialState::tutorialEnd;
  }

  pyramids_.resize(scene_.yard.slots.size(), 0);
  for (size_t k = 0; k < scene_.yard.slots.size(); ++k) {
    const PyramidStack* p = scene_.yard.slots[k].pyramid.get();
    const int now = p ? p->currentStackVal : 0;
    // Only growth counts: 3 to 5 adds 2, and 5 to 1 adds nothing but lowers the base for the next
    // comparison.
    if (now > pyramids_[k]) blocksStacked += now - pyramids_[k];
    pyramids_[k] = now;
  }
  trucks_.resize(scene_.yard.trucks.size(), 0);
  truckPeaks_.resize(scene_.yard.trucks.size(), 0);
  // The limit of 4 guards `unloads` and kTruckNames, which have four entries each, in the same
  // order as the yard's trucks.
  for (size_t k = 0; k < scene_.yard.trucks.size() && k < 4; ++k) {
    const TransportTruck* t = scene_.yard.trucks[k].truck.get();
    const int now = t ? t->currentStackVal : 0;
    // The load it carried in, not the last block: blocks leave one at a time.
    truckPeaks_[k] = std::max(truckPeaks_[k], now);
    // Fires on the frame the truck becomes empty. Loads of 6, 4, 1, 0 give one unload with value
    // 6, and the peak is cleared so that the next trip starts from 0.
    if (now == 0 && trucks_[k] > 0) {
      ++unloads[k];
      Add("unload", kTruckNames[k], truckPeaks_[k]);
      truckPeaks_[k] = 0;
    }
    trucks_[k] = now;
  }

  // Gives one event for each payment even when several fall in one frame: with 2 seen and 4 now,
  // it adds 3 and 4. `seen` is the public total itself, so it ends equal to the component's count.
  const auto counter = [&](int now, int& seen, const char* what) {
    for (; seen < now; ++seen) Add("paid", what, seen + 1);
  };
  if (const CFGamePlay* f = scene_.factory.line.get()) counter(f->vehiclesPaid, vehicles, "vehicle");
  if (const auto* s = scene_.ship.manager.get()) counter(s->shipsPaid, ships, "ship");
  if (const auto* p = scene_.plane.manager.get()) counter(p->planesPaid, planes, "plane");
  if (const PHManager* p = scene_.power.manager.get()) counter(p->cyclesPaid, powerCycles, "power cycle");

  if (sink_) {
    // The index remembers how far the sink has been read, so each event is copied once.
    for (; analyticsSeen_ < sink_->events.size(); ++analyticsSeen_) {
      const AnalyticsEvent& e = sink_->events[analyticsSeen_];
      Add("analytics", e.area + "/" + e.step, e.status);
    }
    // The list and the index are reset together; an index left at its old value would skip the
    // next events.
    if (!timeline_.recording()) {  // drained and kept nowhere: let the sink start afresh
      sink_->events.clear();
      analyticsSeen_ = 0;
    }
  }
}

std::string SimRecorder::Summary() const {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "coins: %lld\n", coins);
  out += line;
  out += "purchases and unlocks:\n";
  bool any = false;
  for (const SimEvent& e : events) {
    if (e.kind != "purchase" && e.kind != "unlock") continue;
    // snprintf cuts a longer line to 255 characters, so a long key cannot overrun the buffer.
    std::snprintf(line, sizeof line, "  %9.2f s  %-8s %s -> %lld\n", e.t, e.kind.c_str(), e.what.c_str(), e.value);
    out += line;
    any = true;
  }
  if (!any) out += "  (none)\n";
  std::snprintf(line, sizeof line,
                "vehicles: %d\nships: %d\nplanes: %d\npower cycles: %d\nblocks stacked: %d\n"
                "trucks unloaded: %d (vehicle %d, cargo %d, power house %d, plane %d)\ntutorial ended: %s\n",
                vehicles, ships, planes, powerCycles, blocksStacked, unloads[0] + unloads[1] + unloads[2] + unloads[3],
                unloads[0], unloads[1], unloads[2], unloads[3], tutorialEnded ? "yes" : "no");
  out += line;
  return out;
}

// The ordered JSON type keeps the members in the order they are set here. Purchases survive
// KeepOnlyPurchases, so the lean form is complete even after a run that kept nothing else.
std::string SimRecorder::Json(bool lean) const {
  nlohmann::ordered_json j;
  j["coins"] = coins;
  nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
  for (const SimEvent& e : events)
    if (e.kind == "purchase" || e.kind == "unlock")
      purchases.push_back({{"t", e.t}, {"kind", e.kind}, {"key", e.what}, {"value", e.value}});
  j["purchases"] = purchases;
  j["vehicles"] = vehicles;
  j["ships"] = ships;
  j["planes"] = planes;
  j["powerCycles"] = powerCycles;
  j["blocksStacked"] = blocksStacked;
  j["trucksUnloaded"] = {{"total", unloads[0] + unloads[1] + unloads[2] + unloads[3]},
                         {"vehicle", unloads[0]},
                         {"cargo", unloads[1]},
                         {"powerHouse", unloads[2]},
                         {"plane", unloads[3]}};
  j["tutorialEnded"] = tutorialEnded;
  j["store"] = StoreKeys();
  // Returns before the texts and timeline are built, which spares the walk over all objects.
  if (lean) return j.dump(2);
  j["texts"] = ActiveTexts();
  j["timeline"] = nlohmann::ordered_json::parse(timeline_.Json());
  return j.dump(2);
}

}  // namespace fy
