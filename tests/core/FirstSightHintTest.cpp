/*
 * Checks a hint card that shows once its button is active and the store holds the key named in
 * `afterKey`. The card stays for `seconds`, and the `seenKey` mark keeps it from coming back.
 * SetUp wires card, button and hint with both objects inactive; the tests then move only the
 * button, the store and the clock.
 */
#include <gtest/gtest.h>

#include "core/FirstSightHint.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// A button, hidden at first, with its words on a card beside it.
class FirstSightHintTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      card = &w.CreateGameObject("Card");
      card->SetActive(false);  // as content makes it
      GameObject& b = w.CreateGameObject("Button");
      button = &b.AddComponent<Button>();
      hint = &b.AddComponent<FirstSightHint>();
      hint->card = card;
      hint->seenKey = "Seen";
      hint->afterKey = "TutorialShown";
      hint->seconds = 2;
      b.SetActive(false);
    });
  }
  GameObject* card = nullptr;
  Button* button = nullptr;
  FirstSightHint* hint = nullptr;
};

TEST_F(FirstSightHintTest, ShowsOnceWhenTheButtonFirstShowsAfterTheTutorial) {
  StepFrames(5);
  EXPECT_FALSE(card->activeSelf()) << "the card waits for its button";
  button->gameObject().SetActive(true);
  StepFrames(5);
  EXPECT_FALSE(card->activeSelf()) << "the card waits for the tutorial's end";
  world().store().SetInt("TutorialShown", 1);
  StepFrames(2);
  EXPECT_TRUE(card->activeSelf());
  EXPECT_TRUE(world().store().HasKey("Seen"));
  // 1.5 s is still inside the card's 2 s, and 1 s more makes 2.5 s, so neither check falls near
  // the exact end.
  RunSeconds(1.5);
  EXPECT_TRUE(card->activeSelf()) << "shown for its seconds";
  RunSeconds(1);
  EXPECT_FALSE(card->activeSelf()) << "gone after them";
  button->gameObject().SetActive(false);
  button->gameObject().SetActive(true);
  StepFrames(5);
  EXPECT_FALSE(card->activeSelf()) << "once per save";
}

TEST_F(FirstSightHintTest, APressOrTheButtonGoingAwayHidesTheWords) {
  world().store().SetInt("TutorialShown", 1);
  button->gameObject().SetActive(true);
  StepFrames(2);
  ASSERT_TRUE(card->activeSelf());
  EXPECT_TRUE(button->Press());
  EXPECT_FALSE(card->activeSelf());
  // With the mark gone the hint shows again under the still active button, so the second way of
  // hiding can be tried too.
  world().store().DeleteKey("Seen");
  StepFrames(2);
  ASSERT_TRUE(card->activeSelf());
  button->gameObject().SetActive(false);
  EXPECT_FALSE(card->activeSelf());
}

}  // namespace
}  // namespace fy
