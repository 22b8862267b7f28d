#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class Text;

/// The window's answer to every coin earned or spent: a floating "+1.2K" or "-400" that
/// rises and fades where it happened (at the button pressed for a spend, at the vehicle that
/// paid for its earnings, under the counter for the rest), a burst of coins flying out from
/// there, and a pulse of the coin counter. Watches the stored balance; made only in a window,
/// so the headless game never has one.
class CoinFloaters : public Behaviour<CoinFloaters> {
 public:
  /// The coin counter: it pulses, and earnings float up under it.
  Ref<Text> counter;
  /// Seconds a number floats; pixels it rises meanwhile.
  float seconds = 1.1f;
  float rise = 170;
  /// Coins in one burst.
  int burstCoins = 7;

  /// Tells of `coins` just credited for a vehicle standing at `where` (world point): they
  /// float up from its place on the screen, or under the counter when it is off screen.
  void EarnedAt(Vec3 where, long long coins);
  /// Reads the starting balance.
  void Start() override;
  /// Spawns numbers and bursts for a change of balance, moves and fades those alive.
  void Update() override;
  /// Numbers floating now (tests).
  int floating() const { return static_cast<int>(numbers_.size()); }

 private:
  struct Piece {
    Ref<GameObject> obj;
    Vec2 from, velocity;
    float age = 0;
    bool number = false;
  };
  struct Earning {
    Vec3 where;
    long long coins;
  };
  void Spawn(long long change, Vec2 at);
  void Animate(float dt);
  Vec2 SpendPoint() const;
  Vec2 CounterPoint() const;
  Vec2 ScreenPointOf(Vec3 where) const;

  long long balance_ = 0;
  bool started_ = false;
  int baseFont_ = 0;
  float pulse_ = 0;
  std::vector<Piece> numbers_;
  std::vector<Piece> coins_;
  std::vector<Earning> earnings_;
};

}  // namespace fy
