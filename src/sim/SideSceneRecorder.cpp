/*
 * Turns a running potato, fight or trash scene into named fields and counts the blows dealt. Each
 * frame tallies the hit records in the timeline's sink, lets the timeline begin its frame and,
 * when a sample is due, stores the time scale together with the scene's state. The same state
 * function feeds the final JSON, so samples and end state share their field names.
 */
#include "sim/SideSceneRecorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "sidescenes/PotatoGenerator.h"
#include "sidescenes/RagdollForce.h"
#include "sidescenes/RoboticTrashScene.h"

namespace fy {

namespace {

void PutPosition(std::vector<RecordField>& out, const std::string& name, const Transform& t) {
  const Vec3 p = t.position();
  for (float c : {p.x, p.y, p.z}) out.emplace_back(name + "[]", c);
}

}  // namespace

SideSceneRecorder::SideSceneRecorder(World& world) : world_(world), timeline_(world) {}

bool SideSceneRecorder::StreamEventsTo(const std::string& path, std::string* problem) {
  return timeline_.StreamTo(path, problem);
}

void SideSceneRecorder::KeepNone() { timeline_.KeepOnly({}); }

// The tally adds up whatever the sink holds at each call, so a record must be there for one call
// only or it counts twice.
void SideSceneRecorder::AfterFrame() {
  // Counted as they come: a scan of the whole timeline at every sample grows with the run.
  for (const Record& r : timeline_.sink().records) {
    if (r.kind != "hit") continue;
    // A hit whose `by` is absent, not text or another name goes to the opponent.
    const bool byFighter = std::any_of(r.fields.begin(), r.fields.end(), [](const RecordField& f) {
      const std::string* s = std::get_if<std::string>(&f.value);
      return f.name == "by" && s && *s == "fighter";
    });
    ++hits_[byFighter ? 0 : 1];
  }
  // BeginFrame stands first so that it runs even when nothing is recorded; the hits above are
  // counted in that case too.
  if (!timeline_.BeginFrame() || !timeline_.recording()) return;
  std::vector<RecordField> fields{{"timeScale", world_.time().timeScale}};
  for (RecordField& f : StateFields()) fields.emplace_back("state." + f.name, std::move(f.value));
  timeline_.AddFields("sample", std::move(fields));
}

std::vector<RecordField> SideSceneRecorder::StateFields() const {
  std::vector<RecordField> out;
  if (const PotatoGenerator* fries = world_.FindObjectOfType<PotatoGenerator>(true)) {
    int falling = 0;
    for (const Ref<GameObject>& p : fries->potatos) {
      // An empty slot still gives a field, with an empty name, so that list positions match pool
      // positions.
      out.emplace_back("pool[]", p ? p->name : std::string());
      if (p && p->activeSelf()) ++falling;
    }
    out.emplace_back("next", fries->i);
    out.emplace_back("falling", falling);
  }
  if (const RagdollForce* fighter = world_.FindObjectOfType<RagdollForce>(true)) {
    out.emplace_back("hits.fighter", hits_[0]);
    out.emplace_back("hits.opponent", hits_[1]);
    PutPosition(out, "fighter", fighter->transform());
    if (fighter->opponentFighter) PutPosition(out, "opponent", fighter->opponentFighter->transform());
  }
  if (const RoboticTrashScene* trash = world_.FindObjectOfType<RoboticTrashScene>(true)) {
    for (const Ref<GameObject>& p : trash->trashObjects) {
      if (!p) continue;
      // Held means parented directly to the magnet's own transform; without a magnet no piece is
      // held.
      const bool held = trash->magnet && p->transform().parent() == &trash->magnet->transform();
      out.emplace_back("pieces." + p->name + ".held", held);
      PutPosition(out, "pieces." + p->name + ".position", p->transform());
    }
  }
  return out;
}

std::string SideSceneRecorder::Json() const {
  nlohmann::ordered_json j;
  // Parsed back from text so that it nests as JSON, not as a quoted string.
  j["state"] = nlohmann::ordered_json::parse(FieldsJson(StateFields()));
  j["timeline"] = nlohmann::ordered_json::parse(timeline_.Json());
  return j.dump();
}

}  // namespace fy
