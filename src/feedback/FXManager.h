#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class GameObject;
class ParticleEffect;
class Transform;

/// Makes earning and spending visible: coin bursts from the world to the coin counter, coin
/// flights through the world, and the celebration particle effects. Coins come from fixed
/// pools cycled by one shared ring index; nothing is created during play but hit effects.
/// Changes no game state. Reached through `instance`.
class FXManager : public Behaviour<FXManager> {
 public:
  /// Ring index shared by the three coin pools.
  int i = 0;
  /// Coins per world-to-counter burst.
  int numberOfCoins = 0;
  /// The counter icon where flying coins land (a UI object).
  Ref<GameObject> coinsTarget;
  /// The UI object that bounces as each coin lands.
  Ref<GameObject> uicoin;
  /// Pool of flying coin images (UI objects, inactive when free).
  std::vector<Ref<GameObject>> coinImages;
  /// Pool of world coins for world-to-world flights.
  std::vector<Ref<GameObject>> worldCoins;
  /// Pool of world coins for interface-to-world flights; each starts where it rests.
  std::vector<Ref<GameObject>> worldCurrency;
  /// Confetti burst, moved to its target before it plays.
  Ref<ParticleEffect> confetti;
  /// Level-end confetti, played where it stands.
  Ref<ParticleEffect> confettiOnLevelEnd;
  /// Upgrade burst of a robot merge, moved below its target before it plays.
  Ref<ParticleEffect> upgradeParticles;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<FXManager> instance;
  /// Swells while world coins aimed exactly at its position arrive.
  Ref<Transform> bank;
  /// Ship area unlock effect, played where it stands.
  Ref<ParticleEffect> shipUnlockPart;
  /// Power house unlock effect, played where it stands.
  Ref<ParticleEffect> powerhouseUnlockPart;
  /// Plane area unlock effect, played where it stands.
  Ref<ParticleEffect> planeUnlockPart;
  /// One unlock effect per crusher, indexed by crusher number.
  std::vector<Ref<ParticleEffect>> crusherParticles;
  /// Weld spark template; robots copy it at their welding point for each spark round.
  Ref<ParticleEffect> sparksParticles;

  /// Registers this component in `instance`.
  void Awake() override;

  /// numberOfCoins coins, one every 0.1 s of game time, from the object's place on the
  /// screen to the counter (0.7 s each on real time). Nothing when the first renderer in
  /// the object or its children is not visible.
  void TransferCoinFromWorldToCanvas(const GameObject& coinsPositionReference);
  /// Five world coins, one every 0.1 s, from one world point to another (0.7 s each on game
  /// time); the bank swells when `target` is its position.
  void TransferFromWorldToWorld(Vec3 coinsPositionReference, Vec3 target);
  /// Five world coins, one every 0.1 s, from where each rests to `targetPos`.
  void TransferFromUIToWorld(Vec3 targetPos);
  /// Plays crusher `crusherNO`'s unlock effect after 0.7 s of real time.
  void PlayCrusherUnlockPart(int crusherNO);
  /// Plays the ship area unlock effect.
  void PlayShipUnlockPart();
  /// Plays the power house unlock effect.
  void PlayPowerhouseUnlockPart();
  /// Plays the plane area unlock effect.
  void PlayPlaneUnlockPart();
  /// Plays the upgrade burst 1 unit below the object.
  void PlayUpgradeParticles(const GameObject& playerPosition);
  /// Plays the confetti 1 unit above the object.
  void PlayConfettiParticles(const GameObject& playerPosition);
  /// Plays the level-end confetti.
  void PlayConfettiOnLevelEnd();
  /// Plays a copy of `hitParticles` 0.3 units above `hitPosition`, destroyed after 2 s of
  /// game time when `destroyParticles`, else after 8 s.
  void PlayPlayerHitParticles(const ParticleEffect& hitParticles, Vec3 hitPosition, bool destroyParticles);

 private:
  /// Advances the ring index for a pool and returns its object (null for an empty pool or
  /// a destroyed entry).
  GameObject* NextFrom(const std::vector<Ref<GameObject>>& pool, const char* poolName);
  void SendCoinToCounter(Vec3 worldPosition);
  Sequence CoinsToCounter(Vec3 from);
  Sequence CoinsWorldToWorld(Vec3 from, Vec3 to);
  Sequence CoinsUIToWorld(Vec3 target);
  bool IsBank(Vec3 point) const;
  static void Play(const Ref<ParticleEffect>& effect, const char* name);
};

}  // namespace fy
