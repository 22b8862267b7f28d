#include "core/Singleton.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// Registers itself through the base class on creation.
class Registered : public Singleton<Registered> {};

/// Has a creation step of its own that does not call the base's, so only the scene search
/// finds it (the way the crusher yard manager is found).
class SelfAwake : public Singleton<SelfAwake> {
 public:
  void Awake() override { awoke = true; }
  bool awoke = false;
};

class SingletonTest : public testing::WorldTest {};

TEST_F(SingletonTest, CreationRegistersAndTheOneCreatedLastWins) {
  Registered* first = nullptr;
  Registered* second = nullptr;
  Build([&](World& w) {
    first = &w.CreateGameObject("First").AddComponent<Registered>();
    second = &w.CreateGameObject("Second").AddComponent<Registered>();
  });
  // A scene search would give the first; registration on creation gives the last.
  EXPECT_EQ(Registered::Instance(), second);
  EXPECT_NE(Registered::Instance(), first);
}

TEST_F(SingletonTest, ASubclassWithItsOwnAwakeIsFoundBySearchAndThenCached) {
  SelfAwake* first = nullptr;
  Build([&](World& w) {
    first = &w.CreateGameObject("Yard").AddComponent<SelfAwake>();
    w.CreateGameObject("OtherYard").AddComponent<SelfAwake>();
  });
  ASSERT_TRUE(first->awoke);
  EXPECT_FALSE(SelfAwake::_instance) << "its own Awake must not register it";

  EXPECT_EQ(SelfAwake::Instance(), first);
  // Deactivated, it would no longer be found by a search: the second request is served
  // from the cache.
  first->gameObject().SetActive(false);
  EXPECT_EQ(SelfAwake::Instance(), first);
}

TEST_F(SingletonTest, AnEmptySearchIsRepeatedUntilOneExists) {
  EXPECT_EQ(SelfAwake::Instance(), nullptr);
  GameObject& later = Make("Later");
  SelfAwake& made = later.AddComponent<SelfAwake>();
  EXPECT_EQ(SelfAwake::Instance(), &made);
}

TEST_F(SingletonTest, AfterASceneReloadTheNewScenesComponentIsReturned) {
  world().scenes().Register(0, "Main", [](World& w) {
    w.CreateGameObject("Money").AddComponent<Registered>();
    w.CreateGameObject("Yard").AddComponent<SelfAwake>();
  });
  world().LoadSceneNow(0);
  Ref<Registered> oldRegistered(Registered::Instance());
  Ref<SelfAwake> oldSearched(SelfAwake::Instance());
  ASSERT_TRUE(oldRegistered);
  ASSERT_TRUE(oldSearched);

  world().scenes().LoadScene(0);
  StepFrames(1);
  EXPECT_FALSE(oldRegistered);
  EXPECT_FALSE(oldSearched);
  ASSERT_NE(Registered::Instance(), nullptr);
  ASSERT_NE(SelfAwake::Instance(), nullptr);
  EXPECT_EQ(Registered::Instance()->gameObject().name, "Money");
  EXPECT_EQ(SelfAwake::Instance()->gameObject().name, "Yard");
}

}  // namespace
}  // namespace fy
