/*
 * Animates coin flights and plays particle effects on request. A transfer call starts a timed
 * sequence that takes a pooled coin through NextFrom every 0.1 s, launches a 0.7 s tween and hides
 * the coin in the tween's completion callback. The three pools share one ring index, so sequences
 * that overlap advance it for one another. Counter flights work in interface coordinates on the
 * real clock, while world flights move transforms. Callbacks run after the method that made them
 * has returned, so they hold Ref copies and test them before use.
 */
#include "feedback/FXManager.h"

#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace fy {

namespace {

constexpr int kWorldFlightCoins = 5;
constexpr float kCoinInterval = 0.1f;  // game seconds between coins of one burst
constexpr float kFlightSeconds = 0.7f;

/// The rect that a widget's anchored position is measured in: its parent's, else the screen.
Rect ParentRect(const GameObject& widget) {
  if (Transform* p = widget.transform().parent()) return RectTransform::ScreenRectOf(p->gameObject());
  return Rect{Vec2(0, 0), widget.world().screenSize()};
}

/// The anchored position that puts `widget`'s pivot on a screen point.
Vec2 AnchoredFor(GameObject& widget, Vec2 screen) {
  const Rect parent = ParentRect(widget);
  // With a parent at min (100, 0), size (400, 800) and anchor (0.5, 0.5), the origin is (300,
  // 400), so screen point (350, 500) becomes (50, 100).
  return screen - (parent.min + RectTransform::Of(widget).anchor() * parent.size());
}

/// Where a widget's pivot is on the screen.
Vec2 PivotOnScreen(const GameObject& widget) {
  const Rect r = RectTransform::ScreenRectOf(widget);
  const auto* rt = widget.GetComponent<RectTransform>();
  const Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f, 0.5f);
  return r.min + pivot * r.size();
}

}  // namespace

void FXManager::Awake() { instance = this; }

GameObject* FXManager::NextFrom(const std::vector<Ref<GameObject>>& pool, const char* poolName) {
  const int length = static_cast<int>(pool.size());
  // Wraps against the size of the pool passed in, since another pool may have left the index past
  // this one's end: in a pool of 5, both 4 and 9 lead to 0. An empty pool also resets it to 0, and
  // the size test below then avoids the lookup.
  i = i < length - 1 ? i + 1 : 0;
  GameObject* obj = length > 0 ? pool[static_cast<size_t>(i)].get() : nullptr;
  if (!obj) Log::Error(std::string("FXManager: ") + poolName + " has no coin at index " + std::to_string(i));
  return obj;
}

bool FXManager::IsBank(Vec3 point) const {
  if (!bank) return false;
  const Vec3 d = point - bank->position();
  // Compares the squared distance, so the tolerance is 0.00001 units: a target has to be taken
  // from the bank's position, not merely lie near it.
  return glm::dot(d, d) < 1e-10f;
}

void FXManager::Play(const Ref<ParticleEffect>& effect, const char* name) {
  if (!effect) {
    Log::Error(std::string("FXManager: ") + name + " is not set");
    return;
  }
  effect->Play();
}

// World to counter ------------------------------------------------------------------------

void FXManager::TransferCoinFromWorldToCanvas(const GameObject& coinsPositionReference) {
  // A hidden reference (a locked area that still pays) is off screen: no coins fly.
  if (!coinsPositionReference.activeInHierarchy()) return;
  // Without a renderer there is no way to judge visibility, so the burst is refused. Visibility is
  // tested once here; a burst already started carries on if the object later leaves the screen.
  const auto* renderer = coinsPositionReference.GetComponentInChildren<Renderer>();
  if (!renderer) {
    Log::Error("FXManager: \"" + coinsPositionReference.name + "\" has no renderer to tell whether it is on screen");
    return;
  }
  if (!renderer->isVisible()) return;
  StartSequence(CoinsToCounter(coinsPositionReference.transform().position()), "CoinsToCounter");
}

// The start point is taken by value because the coroutine outlives the call, so the burst doesn't
// depend on the reference object staying alive. The wait comes first: with 10 coins, the first
// leaves after about 0.1 s and the last after about 1 s. A count of 0 sends nothing.
Sequence FXManager::CoinsToCounter(Vec3 from) {
  for (int k = 0; k < numberOfCoins; ++k) {
    co_await Wait(kCoinInterval);
    SendCoinToCounter(from);
  }
}

void FXManager::SendCoinToCounter(Vec3 worldPosition) {
  // This moves the ring index on even when a check below stops the send.
  GameObject* coin = NextFrom(coinImages, "coinImages");
  if (!coin) return;
  const Camera* cam = Camera::main();
  if (!cam) {
    Log::Error("FXManager: no main camera to place a flying coin");
    return;
  }
  if (!coinsTarget) {
    Log::Error("FXManager: coinsTarget is not set");
    return;
  }
  // Activated only after the checks have passed, because the tween's completion callback is what
  // hides the coin again.
  coin->SetActive(true);
  RectTransform& rect = RectTransform::Of(*coin);
  // Projected anew for each coin, so a camera that moves during a burst shifts the starting point
  // of later coins.
  const Vec3 screen = cam->WorldToScreenPoint(worldPosition);
  rect.SetAnchoredPosition(AnchoredFor(*coin, Vec2(screen.x, screen.y)));
  // The counter's own anchored position when both share a parent and anchor; converted
  // through the screen so a counter laid out elsewhere is still hit.
  const Vec2 to = AnchoredFor(*coin, PivotOnScreen(*coinsTarget));

  RectTransform* r = &rect;
  // Ref copies for the completion callback, which captures no `this`. That is also why it reaches
  // the tween module through the bouncing object's own world.
  Ref<GameObject> coinRef(coin);
  Ref<GameObject> bounce = uicoin;
  world()
      .module<Tweens>()
      .TweenVec2(
          Ref<Object>(r), [r] { return r->anchoredPosition(); }, [r](Vec2 p) { r->SetAnchoredPosition(p); }, to,
          kFlightSeconds)
      .SetEase(Ease::InOutQuad)
      .SetClock(Clock::Real)
      .OnComplete([coinRef, bounce] {
        if (coinRef) coinRef->SetActive(false);
        if (bounce)
          bounce->transform()
              .world()
              .module<Tweens>()
              .PunchScale(bounce->transform(), Vec3(0.2f), 1.0f)
              .SetEase(Ease::Spring);
      });
}

// World to world ------------------------------------------------------------------------

void FXManager::TransferFromWorldToWorld(Vec3 coinsPositionReference, Vec3 target) {
  StartSequence(CoinsWorldToWorld(coinsPositionReference, target), "CoinsWorldToWorld");
}

// Runs the coins and the bank's swelling side by side. A missing coin skips just its own flight,
// and the bank step for that round still happens.
Sequence FXManager::CoinsWorldToWorld(Vec3 from, Vec3 to) {
  for (int k = 0; k < kWorldFlightCoins; ++k) {
    co_await Wait(kCoinInterval);
    Tweens& tweens = world().module<Tweens>();
    if (GameObject* coin = NextFrom(worldCoins, "worldCoins")) {
      coin->SetActive(true);
      // Placed at the start before the tween is created, since a reused coin may still be where
      // its last flight ended.
      coin->transform().SetPosition(from);
      Ref<GameObject> coinRef(coin);
      tweens.Move(coin->transform(), to, kFlightSeconds).OnComplete([coinRef] {
        if (coinRef) coinRef->SetActive(false);
      });
    }
    // Grows from the bank's scale at this moment, as each coin leaves: from scale 1, the first
    // step aims at 1.05. IsBank is false for an empty `bank`, which guards the dereference.
    if (IsBank(to)) tweens.Scale(*bank, bank->localScale() + Vec3(0.05f), 0.1f);
  }
  // Returns to scale 1 whatever the scale was before, so the bank is expected to rest at 1. Tested
  // again because the bank may have moved or gone during the waits.
  if (IsBank(to)) world().module<Tweens>().Scale(*bank, Vec3(1), 1.0f);
}

// Interface to world --------------------------------------------------------------------

void FXManager::TransferFromUIToWorld(Vec3 targetPos) { StartSequence(CoinsUIToWorld(targetPos), "CoinsUIToWorld"); }

Sequence FXManager::CoinsUIToWorld(Vec3 target) {
  for (int k = 0; k < kWorldFlightCoins; ++k) {
    co_await Wait(kCoinInterval);
    Tweens& tweens = world().module<Tweens>();
    GameObject* coin = NextFrom(worldCurrency, "worldCurrency");
    // A missing coin costs one flight of the five; the later ones still go.
    if (!coin) continue;
    coin->SetActive(true);
    Ref<GameObject> coinRef(coin);
    tweens.Move(coin->transform(), target, kFlightSeconds).OnComplete([coinRef] {
      if (coinRef) coinRef->SetActive(false);
    });
  }
}

// Particle effects ----------------------------------------------------------------------

void FXManager::PlayCrusherUnlockPart(int crusherNO) {
  // The order matters: the negative test comes before the cast to an unsigned type, and both range
  // tests come before the indexing.
  if (crusherNO < 0 || static_cast<size_t>(crusherNO) >= crusherParticles.size() ||
      !crusherParticles[static_cast<size_t>(crusherNO)]) {
    Log::Error("FXManager: no crusher unlock effect for crusher " + std::to_string(crusherNO));
    return;
  }
  // The callback keeps its own Ref, so it doesn't index the vector 0.7 s later, and tests it again
  // because the effect may be destroyed during the delay.
  Ref<ParticleEffect> effect = crusherParticles[static_cast<size_t>(crusherNO)];
  world().module<Tweens>().DelayedCall(
      0.7f,
      [effect] {
        if (effect) effect->Play();
      },
      Ref<Object>(this));
}

void FXManager::PlayShipUnlockPart() { Play(shipUnlockPart, "shipUnlockPart"); }

void FXManager::PlayPowerhouseUnlockPart() { Play(powerhouseUnlockPart, "powerhouseUnlockPart"); }

void FXManager::PlayPlaneUnlockPart() { Play(planeUnlockPart, "planeUnlockPart"); }

void FXManager::PlayUpgradeParticles(const GameObject& playerPosition) {
  // Moved before playing so that the burst starts at the new place. An unset effect skips the move
  // and is reported by Play.
  if (upgradeParticles)
    upgradeParticles->transform().SetPosition(playerPosition.transform().position() - Vec3(0, 1, 0));
  Play(upgradeParticles, "upgradeParticles");
}

void FXManager::PlayConfettiParticles(const GameObject& playerPosition) {
  if (confetti) confetti->transform().SetPosition(playerPosition.transform().position() + Vec3(0, 1, 0));
  Play(confetti, "confetti");
}

void FXManager::PlayConfettiOnLevelEnd() { Play(confettiOnLevelEnd, "confettiOnLevelEnd"); }

void FXManager::PlayPlayerHitParticles(const ParticleEffect& hitParticles, Vec3 hitPosition, bool destroyParticles) {
  const GameObject& original = hitParticles.gameObject();
  // Each hit gets its own copy, so hits in quick succession don't restart one another's effect and
  // the template stays where it is. A hit at height 1 spawns at 1.3.
  GameObject& copy = world().Instantiate(original, hitPosition + Vec3(0, 0.3f, 0), original.transform().rotation());
  copy.SetActive(true);
  if (auto* effect = copy.GetComponent<ParticleEffect>()) effect->Play();
  world().Destroy(copy, destroyParticles ? 2.0 : 8.0);
}

}  // namespace fy
