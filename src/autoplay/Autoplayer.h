#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/OfferBook.h"
#include "autoplay/PlayerHands.h"
#include "autoplay/PlayerSettings.h"
#include "autoplay/PurchaseValuer.h"
#include "autoplay/RunSampler.h"
#include "autoplay/ScreenView.h"
#include "autoplay/Strategy.h"
#include "platform/core/Random.h"

namespace fy {

class World;
struct MainScene;

/// A player that plays the main scene through the same input a person uses. It follows the
/// tutorial's hints, then lets its strategy choose and carries each choice out: a swipe to
/// bring the building into view, a tap on it, a press on the panel's button, a press on
/// the panel's close button. It looks once every reaction time and acts at most `apm` times
/// a minute, each wait drawn with its own seeded jitter. It never presses a button that is
/// not pressable, and taps only where it sees its target on the screen.
class Autoplayer {
 public:
  /// `scene` must stay loaded for the autoplayer's life. The same seed plays the same game.
  Autoplayer(World& world, const MainScene& scene, const PlayerSettings& settings, uint64_t seed);
  ~Autoplayer();

  /// Call before every frame: feeds the running action, or looks and decides when due.
  void BeforeFrame();
  /// Call after every frame: measures the run.
  void AfterFrame();

  /// The strategy has bought everything there is (a strategy that never buys never is).
  bool finished() const { return finishedAt_ >= 0; }
  const std::vector<PlayerAction>& actions() const { return hands_.actions(); }
  const RunSampler& sampler() const { return sampler_; }
  /// The purchases valued on forked copies (with the `fork` setting).
  const std::vector<PurchaseValue>& values() const {
    static const std::vector<PurchaseValue> none;
    return valuer_ ? valuer_->values() : none;
  }
  /// Game seconds at which every area was bought; -1 while some is not.
  double allAreasAt() const { return allAreasAt_; }
  /// Game seconds from which the player wanted to act (a tutorial step, or its strategy's
  /// choice) but found no way to for kStuckSeconds of player time; -1 while it never did.
  double stuckAt() const { return stuckAt_; }
  /// Player seconds without an action while wanting one, after which the player counts as stuck.
  static constexpr double kStuckSeconds = 180;

  /// Lines for the sim summary.
  std::string Summary() const;
  /// The "player" object of the sim's JSON: settings, end, actions and samples; `lean`
  /// counts the actions in place of listing them.
  std::string Json(bool lean = false) const;

 private:
  double Now() const;
  /// Player (wall-clock) seconds since the start: what apm and reaction are counted in.
  double RealNow() const;
  /// After a look: the player's idle, stuck and gap figures.
  void Account(bool acted, double now, double real);
  /// Whether Merge is worth a press now, by the merge policy.
  bool WantsMerge() const;
  /// Drags the ground so that `target` comes toward the middle of the playable screen.
  bool SwipeToward(const std::string& target);
  /// A swipe along `drag` (or a shorter one) from any free ground on the screen; false when
  /// the screen shows none.
  bool SwipeFromAnywhere(Vec2 drag);
  /// One look at the screen; true when it led to an action.
  bool Act(double now);
  /// The tutorial's next step from its hints: 1 acted, 0 waits for it, -1 it is over.
  int FollowTutorial(double now);
  /// With `open`'s panel shown: reads it, presses what the strategy wants there or closes it.
  bool WorkPanel(const PanelBuilding& open, double now);
  bool CarryOut(const Choice& c, double now);
  /// Taps `target` when it is on the screen; else swipes to bring it nearer. `building` is
  /// remembered as the one whose panel the tap opens.
  bool GoTap(const std::string& target, const std::string& building, double now);
  bool SpeedTap(double now);
  /// `target` was given up on a while ago and its rest has not ended.
  bool Resting(const std::string& target, double now);
  /// Notices purchases that went through since the last look (areas and crusher spots).
  void NoticeUnlocks(double now);
  /// A wait of `seconds` with the player's jitter.
  double Jittered(double seconds);

  World& world_;
  PlayerSettings settings_;
  ScreenView view_;
  OfferBook book_;
  PlayerHands hands_;
  RunSampler sampler_;
  std::unique_ptr<Strategy> strategy_;
  /// Values each panel purchase when the settings ask for it.
  std::unique_ptr<PurchaseValuer> valuer_;
  Random random_;
  double start_ = 0;
  double nextLook_ = 0;
  /// Game seconds at which the tutorial was seen to end (-1 while it runs).
  double tutorialOverAt_ = -1;
  bool sawHint_ = false;
  std::string lastTapped_;
  /// Swipes made toward the current target without reaching it, and the target.
  std::string swipeTarget_;
  int swipes_ = 0;
  /// Targets given up on until a game time (out of reach for now).
  std::map<std::string, double> resting_;
  std::map<std::string, bool> lockDone_;
  double finishedAt_ = -1;
  double allAreasAt_ = -1;
  double realStart_ = 0;
  /// The last look wanted an action (it may not have found one).
  bool wanted_ = false;
  /// Player seconds since wanting without acting began (-1: not wanting), and its game time.
  double wantSince_ = -1, wantSinceGame_ = 0;
  double stuckAt_ = -1;
  /// Player seconds of the last look and of the last action.
  double lastLook_ = 0, lastAction_ = 0;
  /// Player seconds with nothing affordable, after the tutorial; the longest gap between actions.
  double idleSeconds_ = 0, longestGap_ = 0;
};

}  // namespace fy
