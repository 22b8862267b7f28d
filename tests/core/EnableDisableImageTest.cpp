/*
 * Checks how a button's look follows whether it can be used. EnableDisableImage tints the images
 * below a button, grey from GameManager's settings or plain white, and skips the first image
 * found, which is the button's own. ShowAvailability does this too and also sets the pressable
 * flag, the reason for a refusal and the attention pulse. Both work on what they looked up below
 * the button, so several tests call once, change the subtree, and call again to see that the
 * change is noticed.
 */
#include "core/EnableDisableImage.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// The three colours differ from each other and from white, so a check can tell an untouched image
// from one tinted either way.
const Color kOwn{1, 0, 0, 1};
const Color kGrey{0.4f, 0.4f, 0.4f, 1};
const Color kBlue{0, 0, 1, 1};

class EnableDisableImageTest : public testing::WorldTest {
 protected:
  // The grey tint is read from GameManager, so one has to exist before a test disables a button.
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) { w.CreateGameObject("GameManager").AddComponent<GameManager>().disabledUicolor = kGrey; });
  }

  /// A button with its own red image and `children` blue child images (one nested deeper).
  Button& MakeButton(int children) {
    Button* made = nullptr;
    Build([&](World& w) {
      GameObject& b = w.CreateGameObject("Button");
      b.AddComponent<Image>().SetColor(kOwn);
      made = &b.AddComponent<Button>();
      Transform* parent = &b.transform();
      for (int k = 0; k < children; ++k) {
        GameObject& c = w.CreateGameObject("Child" + std::to_string(k), parent);
        c.AddComponent<Image>().SetColor(kBlue);
        // Each child becomes the parent of the next, so two children form a chain, Button > Child0
        // > Child1, and the tint must reach below direct children.
        parent = &c.transform();
      }
    });
    return *made;
  }

  static std::vector<Image*> Images(Button& b) { return b.gameObject().GetComponentsInChildren<Image>(true); }
};

// With the button's own image as the only one there is nothing left to tint, so it stays red in
// both directions.
TEST_F(EnableDisableImageTest, AButtonWithoutChildImagesKeepsEvenItsOwnImage) {
  Button& b = MakeButton(0);
  EnableDisableImage(b, false);
  EXPECT_EQ(Images(b)[0]->color(), kOwn);
  EnableDisableImage(b, true);
  EXPECT_EQ(Images(b)[0]->color(), kOwn);
}

TEST_F(EnableDisableImageTest, ChildImagesTakeTheTintOrWhiteAndTheOwnImageIsSkipped) {
  Button& b = MakeButton(2);
  b.interactable = true;
  EnableDisableImage(b, false);
  auto images = Images(b);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0]->color(), kOwn);
  EXPECT_EQ(images[1]->color(), kGrey);
  EXPECT_EQ(images[2]->color(), kGrey);
  // Only ShowAvailability changes this flag; tinting alone must leave it as it was.
  EXPECT_TRUE(b.interactable) << "the pressable flag is the caller's business";

  EnableDisableImage(b, true);
  EXPECT_EQ(images[0]->color(), kOwn);
  EXPECT_EQ(images[1]->color(), Color::White());
  EXPECT_EQ(images[2]->color(), Color::White());
}

TEST_F(EnableDisableImageTest, HiddenChildImagesAreTintedTooSoAPanelOpensRight) {
  Button& b = MakeButton(1);
  // The lookup has to include inactive objects, otherwise a panel tinted while hidden would open
  // with its old colours.
  b.gameObject().SetActive(false);
  EnableDisableImage(b, false);
  EXPECT_EQ(Images(b)[1]->color(), kGrey);
}

// The images below a button are looked up once and again only after the subtree changed:
// each change below must reach the tint of the next call.
TEST_F(EnableDisableImageTest, ImagesAddedMovedOrRemovedBelowTheButtonAreSeenByTheNextCall) {
  Button& b = MakeButton(1);
  // This first call makes the lookup happen, so the changes below test whether it is renewed.
  EnableDisableImage(b, false);
  GameObject* late = nullptr;
  Build([&](World& w) {
    late = &w.CreateGameObject("Late", &b.transform());  // a new child image
    late->AddComponent<Image>().SetColor(kBlue);
  });
  // Not below the button yet: it must stay blue in the next call, which shows that the tint stops
  // at the button's subtree.
  GameObject& outside = Make("Outside");
  Image& moved = outside.AddComponent<Image>();
  moved.SetColor(kBlue);
  EnableDisableImage(b, false);
  EXPECT_EQ(late->GetComponent<Image>()->color(), kGrey);
  EXPECT_EQ(moved.color(), kBlue);

  outside.transform().SetParent(&world().Find("Child0")->transform());  // moved in, deeper
  Image& added = world().Find("Child0")->AddComponent<Image>();         // a second image on a child
  added.SetColor(kBlue);
  // Switches to white because the earlier images are already grey; each call uses the other tint,
  // so a skipped image shows.
  EnableDisableImage(b, true);
  EXPECT_EQ(moved.color(), Color::White());
  EXPECT_EQ(added.color(), Color::White());

  world().Destroy(*late);
  // Destroy takes effect with the frame, so the step comes before the next lookup.
  StepFrames(1);
  outside.transform().SetParent(nullptr);  // moved out again
  EnableDisableImage(b, false);
  // White is left from the call before the move; had the old lookup been used again, this image
  // would be grey.
  EXPECT_EQ(moved.color(), Color::White()) << "no longer below the button";
  EXPECT_EQ(added.color(), kGrey);
  EXPECT_EQ(Images(b)[0]->color(), kOwn) << "still the first one found";
}

// The button's pulse is looked up with its images: one added or removed after the first show
// must be seen by the next.
TEST_F(EnableDisableImageTest, APulseAddedOrRemovedAfterTheFirstShowIsSeenByTheNext) {
  Button& b = MakeButton(1);
  // The first show finds no pulse, and that result must not be kept once one is added.
  ShowAvailability(b, false, "not enough coins");
  AttentionPulse* pulse = nullptr;
  Build([&](World&) { pulse = &b.gameObject().AddComponent<AttentionPulse>(); });
  ASSERT_TRUE(pulse->enabled());
  ShowAvailability(b, true);
  EXPECT_TRUE(pulse->enabled()) << "an available button keeps its pulse";
  ShowAvailability(b, false, "not enough coins");
  EXPECT_FALSE(pulse->enabled());
  EXPECT_FALSE(b.interactable);
  EXPECT_STREQ(b.refusedWhy, "not enough coins");

  // After this step a remembered pointer to the pulse would dangle, so the next show has to look
  // it up again.
  world().Destroy(*pulse);
  StepFrames(1);
  ShowAvailability(b, false, "at the top level");  // the pulse is gone: nothing to switch off
  EXPECT_EQ(b.gameObject().GetComponent<AttentionPulse>(), nullptr);
  EXPECT_EQ(Images(b)[1]->color(), kGrey);
}

// Without GameManager there is no grey to read: the images keep their blue, and three calls report
// a single error. Enabling still works because white does not come from the settings.
TEST_F(EnableDisableImageTest, WithoutAGameManagerImagesAreLeftAndTheMistakeIsReportedOnce) {
  Button& b = MakeButton(1);
  Destroy(GameManager::instance->gameObject());
  StepFrames(1);
  for (int k = 0; k < 3; ++k) EnableDisableImage(b, false);
  EXPECT_EQ(Images(b)[1]->color(), kBlue);
  EXPECT_EQ(log.errorCount(), 1);
  EnableDisableImage(b, true);
  EXPECT_EQ(Images(b)[1]->color(), Color::White()) << "white needs no settings";
}

}  // namespace
}  // namespace fy
