// A tutorial hint's own fade: full opacity until fadeAfter, then gone over fadeSeconds (or at
// once when the fade takes no time). Headless, one hint on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/TutorialContent.h"
#include "interaction/TutorialHint.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class TutorialHintTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& obj = w.CreateGameObject("Hint");
      text = &obj.AddComponent<Text>();
      text->text = "Tap the crusher";
      hint = &obj.AddComponent<TutorialHint>();
    });
  }
  // The seconds the hint has been shown after each of `frames` frames from a fresh showing.
  std::vector<float> ShownTimes(int frames) {
    Reshow();
    std::vector<float> times;
    for (int k = 0; k < frames; ++k) {
      StepFrames(1);
      times.push_back(hint->shownFor());
    }
    return times;
  }
  void Reshow() {
    hint->gameObject().SetActive(false);
    hint->gameObject().SetActive(true);
  }
  float Alpha() const { return text->color().a; }

  Text* text = nullptr;
  TutorialHint* hint = nullptr;
};

TEST_F(TutorialHintTest, AnInstantFadeHidesTheHintOnTheFrameItsTimeIsUp) {
  // The edge taken from the clock itself, so that the frame that reaches fadeAfter exactly
  // is the one checked.
  const std::vector<float> times = ShownTimes(6);
  hint->fadeAfter = times[3];
  hint->fadeSeconds = 0;
  Reshow();
  StepFrames(3);
  ASSERT_FLOAT_EQ(hint->shownFor(), times[2]);
  EXPECT_FLOAT_EQ(Alpha(), 1) << "one frame before its time";
  StepFrames(1);
  EXPECT_FLOAT_EQ(Alpha(), 0) << "at its time";
  EXPECT_TRUE(hint->faded());
  Reshow();
  EXPECT_FLOAT_EQ(Alpha(), 1) << "showing again starts at full opacity";
}

TEST_F(TutorialHintTest, AFadeRunsFromFullToNothingOverItsSeconds) {
  hint->fadeAfter = 0.5f;
  hint->fadeSeconds = 0.5f;
  Reshow();
  RunSeconds(0.45);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(hint->faded());
  RunSeconds(0.3);  // 0.25 s into the fade
  EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_TRUE(hint->faded());
}

TEST_F(TutorialHintTest, WithoutFadeAfterTheHintStaysShown) {
  hint->fadeAfter = 0;
  Reshow();
  RunSeconds(30);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(hint->faded());
}

// Hints take their targets in order; a list longer or shorter than the hints leaves the rest.
TEST_F(TutorialHintTest, EachHintTakesTheTargetOfItsStepAndNoMore) {
  std::vector<Ref<GameObject>> objects;
  Build([&](World& w) {
    for (int k = 0; k < 5; ++k) {
      GameObject& obj = w.CreateGameObject("Object" + std::to_string(k));
      if (k < 2) obj.AddComponent<TutorialHint>();
      objects.emplace_back(&obj);
    }
  });
  TutorialContent tutorial;
  tutorial.hints = {objects[0], objects[1]};
  PointHintsAt(tutorial, {objects[2], objects[3], objects[4]});
  EXPECT_EQ(objects[0]->GetComponent<TutorialHint>()->target.get(), objects[2].get());
  EXPECT_EQ(objects[1]->GetComponent<TutorialHint>()->target.get(), objects[3].get());

  PointHintsAt(tutorial, {objects[4]});
  EXPECT_EQ(objects[0]->GetComponent<TutorialHint>()->target.get(), objects[4].get());
  EXPECT_EQ(objects[1]->GetComponent<TutorialHint>()->target.get(), objects[3].get()) << "no target: kept";
}

}  // namespace
}  // namespace fy
