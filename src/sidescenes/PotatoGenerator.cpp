/*
 * Runs an endless chain of drop cycles: Start speeds up game time and launches GeneratePotatoes,
 * which shakes, shuffles, drops, waits and then launches its successor. The index i carries over
 * from cycle to cycle and wraps around the pool. The shuffle effects are chained through tween
 * completions, so they go on after the method that began them has returned.
 */
#include "sidescenes/PotatoGenerator.h"

#include <charconv>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

namespace fy {

namespace {

// Shortest text that reads back as the same float ("2", "1.5"), as designers type it.
std::string FloatText(float v) {
  // The shortest form of a float fits easily in 32 characters, so the conversion result needs no
  // error check.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void PotatoGenerator::Start() {
  // The whole run goes faster from here on, also in scenes loaded later: the world keeps
  // its time scale across loads.
  Time::SetTimeScale(1.5f);
  StartSequence(GeneratePotatoes(), "GeneratePotatoes");
}

Sequence PotatoGenerator::GeneratePotatoes() {
  Log::Info(FloatText(PotatoGenerationSpeed) + " PotatoGenerationSpeed2");
  ShakePosition();
  ShufflePotatos();
  DropNext();
  // Read afresh in each cycle and counted in game time: at scale 1.5, a value of 3 is 2 real
  // seconds.
  co_await Wait(PotatoGenerationSpeed);
  // The next cycle owns the dispenser from here; this one ends once it has started it.
  StartSequence(GeneratePotatoes(), "GeneratePotatoes");
}

void PotatoGenerator::DropNext() {
  if (potatos.empty()) {
    Log::Error("PotatoGenerator on '" + name() + "' has no potatoes: fill its potatos list");
    return;
  }
  if (i < 0 || i >= static_cast<int>(potatos.size())) i = 0;
  if (GameObject* potato = potatos[static_cast<size_t>(i)].get()) {
    // Placed before it is activated, so a hidden potato does not appear at its old position first.
    if (startPos)
      potato->transform().SetPosition(startPos->position());
    else
      Log::Error("PotatoGenerator on '" + name() + "' has no startPos: potatoes drop where they are");
    potato->SetActive(true);
    if (RecordSink* r = world().records()) r->Report("drop", {{"potato", potato->name}, {"index", i}});
  } else {
    Log::Error("PotatoGenerator on '" + name() + "': potato " + std::to_string(i) + " no longer exists");
  }
  // Moves on even when the entry was gone, so one destroyed potato does not block the rest. With
  // three potatoes i runs 0, 1, 2, 0.
  i = i + 1 < static_cast<int>(potatos.size()) ? i + 1 : 0;
}

void PotatoGenerator::ShakePosition() {
  world().module<Tweens>().ShakePosition(transform(), 1.0f, Vec3(0.01f), 50, 90, false, true);
}

void PotatoGenerator::ShufflePotatos() {
  Tweens& tweens = world().module<Tweens>();
  if (!potatosForShuffle.empty()) {
    const int r = world().random().Range(0, static_cast<int>(potatosForShuffle.size()));
    if (GameObject* potato = potatosForShuffle[static_cast<size_t>(r)].get()) {
      Transform& t = potato->transform();
      // The size must be read before the shrink starts, because the completion needs it to grow
      // the potato back.
      const Vec3 s = t.localScale();
      Ref<Transform> potatoRef(t);
      Ref<Transform> spawn = potatoSpawnPos;
      tweens.Scale(t, Vec3(0), 0.01f).OnComplete([potatoRef, spawn, s] {
        if (!potatoRef) return;
        Tweens& tw = potatoRef->world().module<Tweens>();
        // The jump happens while the potato is at zero scale and takes far less time than the
        // growth, so it is not seen.
        if (spawn) tw.Move(*potatoRef, spawn->position(), 0.0001f);
        tw.Scale(*potatoRef, s, 0.01f);
      });
    }
  }
  if (potatoScaleRef) {
    Transform& sign = potatoScaleRef->transform();
    const float d = world().random().Range(0.35f, 0.58f);
    Ref<Transform> signRef(sign);
    // The same d is added and then subtracted: a scale of 1 with d = 0.4 goes to 1.4 and back to
    // 1.
    tweens.Scale(sign, sign.localScale() + Vec3(d), 0.1f).OnComplete([signRef, d] {
      if (signRef) signRef->world().module<Tweens>().Scale(*signRef, signRef->localScale() - Vec3(d), 0.1f);
    });
  }
}

}  // namespace fy
