/*
 * Checks how buttons, images and text behave in a running world: presses, selection, layout in
 * screen pixels, hit tests and markup stripping. The fixture builds one small HUD and a hidden
 * shop panel over it, and the world tests act on that scene through its button, its shop object
 * and the UI system. Layout and hit-test results are read directly after a change, while the
 * effects of destroying something are checked only after a frame has been stepped. The markup
 * cases need no world and call the stripping function directly.
 */
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldText.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// Counts presses routed to a member handler.
class Shop : public Behaviour<Shop> {
 public:
  // Kept per component, so a test can tell whether the original or its copy received the press.
  int bought = 0;
  void Buy() { ++bought; }
};

class WidgetTest : public testing::WorldTest {
 protected:
  // A HUD canvas with a buy button (centre at 540, 360 on the 1080 x 1920 screen, 400 x 150)
  // holding a label that fills it and an icon with a hidden glow; and a shop panel that
  // covers the screen from a higher canvas, hidden.
  void SetUp() override {
    // The base fixture is set up first because Build and world() are used straight after it.
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& hud = w.CreateGameObject("Hud");
      hud.AddComponent<Canvas>();
      GameObject& buy = w.CreateGameObject("Buy", &hud.transform());
      auto& rt = buy.AddComponent<RectTransform>();
      // Anchored to the middle of the bottom edge: x = 1080 / 2 + 0 = 540 and y = 0 + 360, which
      // gives the centre named above.
      rt.SetAnchor(Vec2(0.5f, 0));
      rt.SetAnchoredPosition(Vec2(0, 360));
      rt.SetSize(Vec2(400, 150));
      buy.AddComponent<Image>().sprite = "button_bg";
      button = &buy.AddComponent<Button>();
      GameObject& label = w.CreateGameObject("Label", &buy.transform());
      label.AddComponent<Text>().text = "Buy";
      GameObject& icon = w.CreateGameObject("Icon", &buy.transform());
      auto& irt = icon.AddComponent<RectTransform>();
      // Anchor and pivot are both the top right corner, so with no offset the icon's corner
      // coincides with the button's and it extends 50 left and 40 down.
      irt.SetAnchor(Vec2(1, 1));
      irt.SetPivot(Vec2(1, 1));
      irt.SetSize(Vec2(50, 40));
      icon.AddComponent<Image>().sprite = "coin";
      GameObject& glow = w.CreateGameObject("Glow", &icon.transform());
      glow.AddComponent<Image>();
      // Inactive on purpose: it separates child searches that include inactive objects from those
      // that don't.
      glow.SetActive(false);
      GameObject& lock = w.CreateGameObject("Lock", &buy.transform());
      lock.AddComponent<Image>().raycastTarget = false;
      RectTransform::Of(lock).SetSize(Vec2(10, 10));

      shop = &w.CreateGameObject("Shop");
      // Puts this canvas above the HUD, so its backdrop takes the hits wherever both cover a
      // point.
      shop->AddComponent<Canvas>().sortingOrder = 1;
      GameObject& backdrop = w.CreateGameObject("Backdrop", &shop->transform());
      backdrop.AddComponent<Image>().SetColor(Color{0, 0, 0, 0.5f});
      shop->SetActive(false);
    });
  }
  UiSystem& ui() { return world().module<UiSystem>(); }

  // Both point at objects that live in the world. A test that destroys the button must not use
  // this pointer after the next frame step.
  Button* button = nullptr;
  GameObject* shop = nullptr;
};

// The three flags to set on the button, and whether a press should then be accepted.
struct PressCase {
  const char* name;
  bool interactable;
  bool enabled;
  bool active;
  bool accepted;
};

class ButtonPressTest : public WidgetTest, public ::testing::WithParamInterface<PressCase> {};

// A refused press must leave no trace: it returns false, runs no listener and leaves the selection
// empty, as it was before.
TEST_P(ButtonPressTest, PressHonoursThePressableFlag) {
  const PressCase& c = GetParam();
  int presses = 0;
  button->onClick.AddListener([&] { ++presses; });
  button->interactable = c.interactable;
  button->SetEnabled(c.enabled);
  button->gameObject().SetActive(c.active);
  EXPECT_EQ(button->Press(), c.accepted);
  EXPECT_EQ(presses, c.accepted ? 1 : 0);
  EXPECT_EQ(ui().selected(), c.accepted ? &button->gameObject() : nullptr);
}

// Each refused case turns off exactly one flag, so a failure points at that flag. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Flags, ButtonPressTest,
                         ::testing::Values(PressCase{"Pressable", true, true, true, true},
                                           PressCase{"NotInteractable", false, true, true, false},
                                           PressCase{"Disabled", true, false, true, false},
                                           PressCase{"Hidden", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, TheSelectedElementIsTheButtonJustPressed) {
  GameObject& other =
      world().Instantiate(button->gameObject(), std::nullopt, std::nullopt, &button->transform().parent()->transform());
  button->Press();
  EXPECT_EQ(ui().selected(), &button->gameObject());
  other.GetComponent<Button>()->interactable = false;
  other.GetComponent<Button>()->Press();  // refused: the selection stays
  EXPECT_EQ(ui().selected(), &button->gameObject());
  other.GetComponent<Button>()->interactable = true;
  other.GetComponent<Button>()->Press();
  EXPECT_EQ(ui().selected(), &other);
  // Destroying the selected object must clear the selection, not hand it back to the button
  // pressed earlier.
  world().Destroy(other);
  StepFrames(1);
  EXPECT_EQ(ui().selected(), nullptr);
}

TEST_F(WidgetTest, ChildImagesOfAButtonComeInHierarchyOrder) {
  std::vector<std::string> names;
  // Passing true includes inactive objects, so Glow appears, straight after its parent Icon and
  // before Icon's sibling Lock. Label is absent because it carries a Text and no Image.
  for (Image* img : button->gameObject().GetComponentsInChildren<Image>(true)) names.push_back(img->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Buy", "Icon", "Glow", "Lock"}));
  names.clear();
  for (Image* img : button->gameObject().GetComponentsInChildren<Image>()) names.push_back(img->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Buy", "Icon", "Lock"}));
}

TEST_F(WidgetTest, AnchoredPositionsLayOutRectsInScreenPixels) {
  // 540 ± 200 across and 360 ± 75 up give 340 to 740 and 285 to 435.
  EXPECT_EQ(RectTransform::ScreenRectOf(button->gameObject()), (Rect{{340, 285}, {740, 435}}));
  GameObject& buy = button->gameObject();
  // A widget without a RectTransform fills its parent; an anchored child hangs off its corner.
  EXPECT_EQ(buy.transform().Find("Label")->gameObject().GetComponent<Text>()->screenRect(),
            (Rect{{340, 285}, {740, 435}}));
  EXPECT_EQ(buy.transform().Find("Icon")->gameObject().GetComponent<Image>()->screenRect(),
            (Rect{{690, 395}, {740, 435}}));
  // Moving the button carries its children along.
  buy.GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(100, 360));
  // The button's right edge is now 540 + 100 + 200 = 840, so the icon spans 790 to 840; its height
  // is unchanged.
  EXPECT_EQ(buy.transform().Find("Icon")->gameObject().GetComponent<Image>()->screenRect(),
            (Rect{{790, 395}, {840, 435}}));
  // A full-screen backdrop under a canvas.
  EXPECT_EQ(shop->transform().Find("Backdrop")->gameObject().GetComponent<Image>()->screenRect(),
            (Rect{{0, 0}, {1080, 1920}}));
}

TEST_F(WidgetTest, HitTestsFindTheTopmostWidgetAndItsButton) {
  // The label point lies clear of the icon, the corner point falls inside the icon's 690 to 740 by
  // 395 to 435, and the last is above the whole button.
  const Vec2 centre(540, 360), label(400, 300), corner(735, 430), outside(540, 1000);
  EXPECT_EQ(ui().ButtonAt(centre), button);
  EXPECT_EQ(ui().ButtonAt(label), button);  // the label over it routes to the button
  EXPECT_EQ(ui().RaycastAt(corner)->name(), "Icon");
  EXPECT_EQ(ui().ButtonAt(outside), nullptr);
  EXPECT_FALSE(ui().IsPointerOverUi(outside));

  int presses = 0;
  button->onClick.AddListener([&] { ++presses; });
  EXPECT_TRUE(ui().PressAt(centre));
  EXPECT_EQ(presses, 1);

  shop->SetActive(true);  // the shop's backdrop covers the HUD
  EXPECT_EQ(ui().RaycastAt(centre)->name(), "Backdrop");
  // The backdrop has no button among its parents, and the hit doesn't fall through to the one
  // beneath it.
  EXPECT_EQ(ui().ButtonAt(centre), nullptr);
  EXPECT_FALSE(ui().PressAt(centre));
  EXPECT_TRUE(ui().IsPointerOverUi(outside));
  shop->SetActive(false);

  button->interactable = false;  // still hit, but refuses the press
  EXPECT_EQ(ui().ButtonAt(centre), button);
  EXPECT_FALSE(ui().PressAt(centre));
  EXPECT_EQ(presses, 1);
}

TEST_F(WidgetTest, MemberHandlersFollowAnInstantiatedCopy) {
  GameObject& buy = button->gameObject();
  Shop& shopLogic = buy.AddComponent<Shop>();
  // Binding a component and a member function, rather than a lambda, lets the copy's listener call
  // the copy's own Shop.
  button->onClick.AddListener(shopLogic, &Shop::Buy);
  GameObject& copy = world().Instantiate(buy);
  copy.GetComponent<Button>()->Press();
  EXPECT_EQ(copy.GetComponent<Shop>()->bought, 1);
  EXPECT_EQ(shopLogic.bought, 0);
  button->Press();
  EXPECT_EQ(shopLogic.bought, 1);
  // Only the component goes; the button and its listener entry stay, so the press is still
  // accepted.
  world().Destroy(shopLogic);
  StepFrames(1);
  EXPECT_TRUE(button->Press());  // a handler of a destroyed component is skipped
}

TEST_F(WidgetTest, HandlersMayChangeTheListenersAndDestroyTheButton) {
  int first = 0, added = 0;
  button->onClick.AddListener([&] {
    ++first;
    // Each press adds another listener. The second press runs the one added by the first and adds
    // a second that hasn't run yet, so added is 1, not 2.
    button->onClick.AddListener([&] { ++added; });
    world().Destroy(button->gameObject());
  });
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(added, 0);  // added during the press: runs from the next press
  // Destruction waits for the frame step, so the button still accepts a press here, and its
  // handler asks for the destruction again.
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(added, 1);
  // Unlike the raw pointer, this handle can be tested after the object is gone.
  Ref<Button> handle(button);
  StepFrames(1);
  EXPECT_FALSE(handle);
}

struct RichCase {
  const char* in;
  const char* shown;
};
class RichTextTest : public ::testing::TestWithParam<RichCase> {};

// Only known tags are removed, with or without a value after an equals sign. An unknown word in
// brackets, a spaced bracket pair and an unclosed bracket all stay as typed.
TEST_P(RichTextTest, MarkupTagsAreStrippedAndOtherBracketsKept) {
  EXPECT_EQ(Text::StripRichText(GetParam().in), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, RichTextTest,
                         ::testing::Values(RichCase{"plain", "plain"}, RichCase{"<b>Bold</b> move", "Bold move"},
                                           RichCase{"<color=#FFD700>+50</color> $", "+50 $"},
                                           RichCase{"<size=40><i>x2</i></size>", "x2"},
                                           RichCase{"a < b > c", "a < b > c"}, RichCase{"<unclosed", "<unclosed"},
                                           RichCase{"<speed> stays", "<speed> stays"}));

TEST_F(WidgetTest, PlainTextShowsItsMarkupAndWidgetsKeepTheirColours) {
  Text& label = *button->transform().Find("Label")->gameObject().GetComponent<Text>();
  label.text = "<b>5</b>";
  EXPECT_EQ(label.displayedText(), "5");
  // The shown text follows the flag at once, with no frame step, and the stored text keeps its
  // tags.
  label.richText = false;
  EXPECT_EQ(label.displayedText(), "<b>5</b>");
  label.SetColor(Color{1, 0, 0, 1});
  EXPECT_EQ(label.color(), (Color{1, 0, 0, 1}));
  auto& sign = Make("sign").AddComponent<WorldText>();
  sign.text = "Crusher";
  sign.SetColor(Color{0, 1, 0, 1});
  EXPECT_EQ(sign.color(), (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace fy
