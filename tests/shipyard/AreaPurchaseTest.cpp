/*
 * Drives the purchase of the three locked areas in a fully built production scene and checks
 * wallet, store, scene objects and analytics. Three managers with differently named fields are
 * flattened into one view, so the same press, wait and release steps run against each of them.
 * Coins in hand are set before the scene is built, and the view is taken only afterwards. Two
 * parameterized suites cover tap timing and the flight of the coins; a last test goes through the
 * camera and a screen tap instead of calling the handlers.
 */
#include <algorithm>
#include <string>

#include "core/InGameUIManager.h"
#include "feedback/FXManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "powerhouse/PHManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

enum class Area { PowerHouse, Ship, Plane };

// Forms the front of the generated test names, which gtest limits to letters, digits and
// underscores.
const char* AreaName(Area a) {
  switch (a) {
    case Area::PowerHouse: return "PowerHouse";
    case Area::Ship: return "Ship";
    case Area::Plane: return "Plane";
  }
  return "?";
}

/// What a purchase test needs of one locked area, whichever class drives it.
struct AreaView {
  Component* component = nullptr;
  // Points at the manager's live field, so a test dereferences it again for each reading; a copied
  // float would miss the countdown.
  float* clickTime = nullptr;
  std::string key;
  int price = 0;
  GameObject* look = nullptr;  // shown once bought
  GameObject* sign = nullptr;  // hidden once bought
  ParticleEffect* unlockEffect = nullptr;
  std::string eventStep;
  BoxCollider* trigger = nullptr;
};

class ProductionAreaPurchaseTest : public testing::ProductionSceneTest {
 protected:
  // Call after BuildScene: the raw pointers come from objects the scene holds, and the view owns
  // none of them.
  AreaView View(Area a) {
    AreaView v;
    switch (a) {
      case Area::PowerHouse:
        v = {power.manager.get(),
             &power.manager->clickTime,
             "PowerHouseArea",
             power.manager->coinsToUnlockArea,
             power.area.get(),
             power.sign.get(),
             scene.powerhouseUnlockPart.get(),
             "PowerHouse unlocked",
             power.trigger.get()};
        break;
      case Area::Ship:
        v = {ship.manager.get(),          &ship.manager->clickTime, "ShipArea",
             ship.manager->coinsToUnlock, ship.gamePlay.get(),      ship.sign.get(),
             scene.shipUnlockPart.get(),  "ShipArea unlocked",      ship.trigger.get()};
        break;
      case Area::Plane:
        v = {plane.manager.get(),          &plane.manager->clickTime, "PlaneArea",
             plane.manager->coinsToUnlock, plane.gamePlay.get(),      plane.sign.get(),
             scene.planeUnlockPart.get(),  "PlaneFactory unlocked",   plane.trigger.get()};
        break;
    }
    return v;
  }
  /// The area's price from the balance, before the scene exists.
  int PriceOf(Area a) const {
    // Read from the balance because startingCoins has to be set before BuildScene, when no manager
    // can be asked yet.
    switch (a) {
      case Area::PowerHouse: return balance.powerHouse.coinsToUnlockArea;
      case Area::Ship: return balance.shipDock.coinsToUnlock;
      case Area::Plane: return balance.planeHangar.coinsToUnlock;
    }
    return 0;
  }
  const std::vector<AnalyticsEvent>& events() {
    // The reference cast throws std::bad_cast if the world's sink is of another kind. The result
    // refers to the sink's own list, so a later call also shows events added since.
    return dynamic_cast<MemoryAnalyticsSink&>(world().analytics().sink()).events;
  }
  bool NotEnoughShown() { return scene.notEnoughCashTxt->gameObject().activeSelf(); }
  void Press(const AreaView& v) { v.component->OnPointerPressed(); }
  void Release(const AreaView& v) { v.component->OnPointerReleased(); }
};

/// One way of tapping a locked area: coins in hand relative to the price, the presses and
/// waits, and what must follow.
struct TapCase {
  const char* name;
  // Doubles as the expected wallet after a purchase: price + 0 in hand leaves 0.
  int coinsOverPrice;
  double secondPressAfter;  // < 0: a single press
  double releaseAfter;      // seconds after the last press
  bool bought;
  bool notEnoughText;
};

class AreaTapTest : public ProductionAreaPurchaseTest,
                    public ::testing::WithParamInterface<std::tuple<Area, TapCase>> {};

TEST_P(AreaTapTest, OnlyAReleaseInsideTheHalfSecondWindowBuysWithEnoughCoins) {
  const auto [area, c] = GetParam();
  core.startingCoins = PriceOf(area) + c.coinsOverPrice;
  BuildScene();
  const AreaView v = View(area);
  Press(v);
  StepFrames(1);
  if (c.secondPressAfter >= 0) {
    RunSeconds(c.secondPressAfter);
    // Read just before the second press, so the check isolates what that press adds from the time
    // already run off.
    const float left = *v.clickTime;
    Press(v);
    EXPECT_NEAR(*v.clickTime, left + 0.5f, 1e-4f) << "presses add up";
    StepFrames(1);
  }
  RunSeconds(c.releaseAfter);
  const float windowBefore = *v.clickTime;
  Release(v);
  // The key is expected at the release itself, well before the area changes its look.
  EXPECT_EQ(world().store().HasKey(v.key), c.bought);
  EXPECT_EQ(NotEnoughShown(), c.notEnoughText);
  if (c.notEnoughText) {
    EXPECT_EQ(*v.clickTime, windowBefore) << "a refused tap leaves the window running";
  }
  if (!c.bought) {
    EXPECT_EQ(Coins(), core.startingCoins);
    // Longer than the 0.7 s unlock delay, so an unlock started by mistake would have shown by now.
    RunSeconds(1);
    EXPECT_FALSE(v.look->activeSelf());
    EXPECT_TRUE(events().empty());
    return;
  }
  EXPECT_EQ(world().store().GetInt(v.key), 1);
  EXPECT_EQ(Coins(), c.coinsOverPrice);
  EXPECT_FLOAT_EQ(*v.clickTime, 0);
  // The unlock follows 0.7 s of real time later, even with the game paused.
  Time::SetTimeScale(0);
  // 0.6 s and then 0.15 s more bracket the 0.7 s mark: nothing at 0.6, everything at 0.75.
  RunSeconds(0.6);
  EXPECT_FALSE(v.look->activeSelf());
  EXPECT_TRUE(events().empty());
  RunSeconds(0.15);
  EXPECT_TRUE(v.look->activeSelf());
  EXPECT_FALSE(v.sign->activeSelf());
  EXPECT_TRUE(v.unlockEffect->isPlaying());
  // Stops here on an empty list, since the next line reads its first element.
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].step, v.eventStep);

  // A bought area ignores further taps.
  Press(v);
  StepFrames(1);
  Release(v);
  EXPECT_EQ(Coins(), c.coinsOverPrice);
  // The wallet is now empty, so a tap still treated as a purchase would bring up the message.
  EXPECT_FALSE(NotEnoughShown());
}

INSTANTIATE_TEST_SUITE_P(
    Taps, AreaTapTest,
    ::testing::Combine(::testing::Values(Area::PowerHouse, Area::Ship, Area::Plane),
                       ::testing::Values(TapCase{"ExactCoinsQuickTap", 0, -1, 0.1, true, false},
                                         TapCase{"OneCoinShort", -1, -1, 0.1, false, true},
                                         TapCase{"ReleaseAfterTheWindow", 0, -1, 0.6, false, false},
                                         TapCase{"SecondPressAddsHalfASecond", 0, 0.2, 0.7, true, false},
                                         TapCase{"SinglePressSameWait", 0, -1, 0.2 + 0.7, false, false})),
    [](const ::testing::TestParamInfo<std::tuple<Area, TapCase>>& info) {
      return std::string(AreaName(std::get<0>(info.param))) + std::get<1>(info.param).name;
    });

/// A purchase's coins fly out of the bank and land on the area bought, whichever line it is.
class AreaCoinFlightTest : public ProductionAreaPurchaseTest, public ::testing::WithParamInterface<Area> {
 protected:
  const GameObject* Target(Area a) {
    switch (a) {
      case Area::PowerHouse: return power.manager->areaToUnlock.get();
      case Area::Ship: return ship.manager->shipGamePlay.get();
      case Area::Plane: return plane.manager->PlaneGamePlay.get();
    }
    return nullptr;
  }
};

TEST_P(AreaCoinFlightTest, TheBoughtAreaDrawsItsCoinsFromTheBank) {
  const Area area = GetParam();
  core.startingCoins = PriceOf(area);
  BuildScene();
  const AreaView v = View(area);
  const GameObject* target = Target(area);
  ASSERT_NE(target, nullptr);
  const Vec3 to = target->transform().position();
  const Vec3 bank = FXManager::instance->bank->position();
  // Coins that never moved must not pass: the bank lies over 2 units away, while arrival means
  // under 0.5.
  ASSERT_GT(glm::length(Vec2(to.x - bank.x, to.z - bank.z)), 2.0f) << "the fixture's bank stands apart from the area";
  Press(v);
  StepFrames(1);
  Release(v);
  ASSERT_TRUE(world().store().HasKey(v.key));
  // Where the flying coins come closest to the area, over the whole flight.
  float nearest = 1e9f;
  // Counts active coins once per frame, so it is a sign of movement and not a number of coins.
  int flying = 0;
  for (int frame = 0; frame < 300; ++frame) {
    StepFrames(1);
    for (const Ref<GameObject>& coin : FXManager::instance->worldCoins) {
      // Entries may be null or inactive; neither counts as in flight.
      if (!coin || !coin->activeSelf()) continue;
      ++flying;
      const Vec3 at = coin->transform().position();
      // Measured on the ground plane, so a coin passing high above the area still counts as near.
      nearest = std::min(nearest, glm::length(Vec2(at.x - to.x, at.z - to.z)));
    }
  }
  EXPECT_GT(flying, 0) << "no coin left the bank";
  EXPECT_LT(nearest, 0.5f) << "the coins never reached the area";
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaCoinFlightTest, ::testing::Values(Area::PowerHouse, Area::Ship, Area::Plane),
                         [](const auto& info) { return std::string(AreaName(info.param)); });

TEST_F(ProductionAreaPurchaseTest, APlayersTapOnTheLockedSignBuysTheShipArea) {
  core.startingCoins = 20000;
  BuildScene();
  // Look straight at the trigger that holds the sign and tap its middle.
  Camera& cam = *scene.camera;
  const Vec3 target = ship.trigger->worldCenter();
  // Equal offsets up and back give a 45 degree view down onto the trigger.
  cam.transform().SetPosition(target + Vec3(0, 12, -12));
  cam.transform().LookAt(target);
  const Vec3 screen = cam.WorldToScreenPoint(target);
  Tap(Vec2(screen.x, screen.y));
  EXPECT_TRUE(world().store().HasKey("ShipArea"));
  // Spells out a ship price of 10000 instead of using PriceOf, so a change to that balance value
  // has to be matched here.
  EXPECT_EQ(Coins(), 10000);
}

}  // namespace
}  // namespace fy
