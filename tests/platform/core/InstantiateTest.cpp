/*
 * Checks what a copied object tree refers to, when it wakes and where it stands. Instantiate
 * copies the field values and turns references within the tree to the matching parts of the copy;
 * the copy then wakes if it is active in the hierarchy. That order matters: references handed out
 * by an Awake belong to the running game and must be left as they are. Counters and a registry
 * outside the tree make both steps visible.
 */
#include <vector>

#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// Holds references to an object, to a component and in a list, beside a plain value, so that
// copying is tested for each of these shapes.
class Link : public Behaviour<Link> {
 public:
  Ref<GameObject> target;                 // an object
  Ref<Link> peer;                         // a component
  std::vector<Ref<Transform>> waypoints;  // a list of transforms
  int value = 0;
  // A field like the others, so a copy inherits the count and adds its own Awake: a template at 1
  // gives an awake copy at 2.
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class InstantiateTest : public testing::WorldTest {};

// A registry outside any copied tree: members sign in from their Awake. The vector grows
// (and so copies or moves every handle it holds) while a copy is waking.
class Registry : public Behaviour<Registry> {
 public:
  std::vector<Ref<GameObject>> members;
};

class Member : public Behaviour<Member> {
 public:
  Ref<Registry> registry;
  // Signs in its own object, so a waking copy adds itself and not the template. Without a registry
  // it does nothing.
  void Awake() override {
    if (registry) registry->members.emplace_back(&gameObject());
  }
};

TEST_F(InstantiateTest, RemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
  GameObject *tmpl = nullptr, *outside = nullptr;
  Build([&](World& w) {
    outside = &w.CreateGameObject("outside");
    tmpl = &w.CreateGameObject("robot");
    auto& arm = w.CreateGameObject("arm", &tmpl->transform());
    auto& tip = w.CreateGameObject("tip", &arm.transform());
    auto& root = tmpl->AddComponent<Link>();
    auto& armLink = arm.AddComponent<Link>();
    // References run down to the tip and, further on, back up from the arm to the root, so
    // remapping has to work whichever end is copied first.
    root.target = &tip;
    root.peer = &armLink;
    // A list may mix both kinds: the first entry must follow the copy, the second must stay.
    root.waypoints = {&tip.transform(), &outside->transform()};
    root.value = 7;
    armLink.peer = &root;
    armLink.target = outside;
  });

  GameObject& copy = world().Instantiate(*tmpl, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  auto* root = copy.GetComponent<Link>();
  ASSERT_NE(root, nullptr);
  // The path is tested before use so that a missing child fails the assertion instead of
  // dereferencing null.
  GameObject* copyTip = copy.transform().Find("arm/tip") ? &copy.transform().Find("arm/tip")->gameObject() : nullptr;
  ASSERT_NE(copyTip, nullptr);
  auto* armLink = copy.transform().Find("arm")->gameObject().GetComponent<Link>();

  EXPECT_EQ(root->value, 7);
  EXPECT_EQ(root->target.get(), copyTip);
  EXPECT_EQ(root->peer.get(), armLink);
  EXPECT_EQ(armLink->peer.get(), root);
  ASSERT_EQ(root->waypoints.size(), 2u);
  EXPECT_EQ(root->waypoints[0].get(), &copyTip->transform());
  EXPECT_EQ(root->waypoints[1].get(), &outside->transform());  // outside the tree: unchanged
  EXPECT_EQ(armLink->target.get(), outside);
  // The template is untouched.
  EXPECT_EQ(tmpl->GetComponent<Link>()->target->name, "tip");
  EXPECT_NE(tmpl->GetComponent<Link>()->target.get(), copyTip);
  EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
  // Field values are copied, then the copy wakes on its own.
  EXPECT_EQ(root->awakes, tmpl->GetComponent<Link>()->awakes + 1);
}

TEST_F(InstantiateTest, InactiveTemplateGivesInactiveSleepingCopy) {
  GameObject* tmpl = nullptr;
  Build([&](World& w) {
    tmpl = &w.CreateGameObject("pool-item");
    tmpl->AddComponent<Link>();
    // Switched off before the build ends, the template never wakes, so its count and the one
    // copied from it are both 0.
    tmpl->SetActive(false);
  });
  GameObject& copy = world().Instantiate(*tmpl, std::nullopt, std::nullopt, nullptr);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(copy.GetComponent<Link>()->awakes, 0);
  copy.SetActive(true);
  EXPECT_EQ(copy.GetComponent<Link>()->awakes, 1);
}

TEST_F(InstantiateTest, ACopyMadeUnderAHiddenParentSleepsUntilTheParentIsShown) {
  GameObject& hidden = Make("hidden");
  hidden.SetActive(false);
  GameObject& tmpl = Make("t");
  // The template is already awake here; clearing its count lets the copy's start from 0.
  tmpl.AddComponent<Link>().awakes = 0;  // the copy takes the template's field values
  GameObject& copy = world().Instantiate(tmpl, std::nullopt, std::nullopt, &hidden.transform());
  // The copy's own flag is still on; it is the hidden parent that keeps it asleep.
  EXPECT_TRUE(copy.activeSelf());
  EXPECT_FALSE(copy.activeInHierarchy());
  EXPECT_EQ(copy.GetComponent<Link>()->awakes, 0);
  hidden.SetActive(true);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.GetComponent<Link>()->awakes, 1);
}

TEST_F(InstantiateTest, CopyUnderParentTakesWorldPose) {
  GameObject& parent = Make("parent");
  parent.transform().SetPosition(Vec3(10, 0, 0));
  // The parent is moved and turned so that a pose taken as local would show: the copy would stand
  // at (13, 2, -1) with a yaw of 135 degrees instead of (1, 2, 3) and 45.
  parent.transform().SetEulerAngles(Vec3(0, 90, 0));
  GameObject& tmpl = Make("t");
  GameObject& copy = world().Instantiate(tmpl, Vec3(1, 2, 3), math::Euler(0, 45, 0), &parent.transform());
  EXPECT_EQ(copy.transform().parent(), &parent.transform());
  EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(1, 2, 3)), 0, 1e-4);
  EXPECT_NEAR(copy.transform().eulerAngles().y, 45, 1e-3);
}

TEST_F(InstantiateTest, HandleToDestroyedCopyReadsEmpty) {
  GameObject& tmpl = Make("t");
  Ref<GameObject> copy(&world().Instantiate(tmpl));
  // The object lasts until the frame ends, so the handle is read after a step.
  world().Destroy(*copy);
  StepFrames(1);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(copy == nullptr);
}

TEST_F(InstantiateTest, HandlesCopiedWhileTheCopyWakesAreNotRemapped) {
  GameObject* tmpl = nullptr;
  Registry* registry = nullptr;
  Build([&](World& w) {
    registry = &w.CreateGameObject("registry").AddComponent<Registry>();
    // The reallocation creates new handles to the template while the first copy is waking. If
    // remapping were still going on, the registry's first entry would turn to the copy.
    registry->members.reserve(1);  // full after the template signs in: the next sign-in reallocates
    tmpl = &w.CreateGameObject("member");
    // Waking waits for the end of the build, so the registry is in place before the member's Awake
    // reads it.
    tmpl->AddComponent<Member>().registry = registry;
  });
  ASSERT_EQ(registry->members.size(), 1u);

  GameObject& first = world().Instantiate(*tmpl);
  GameObject& second = world().Instantiate(*tmpl);

  ASSERT_EQ(registry->members.size(), 3u);
  // The old entry still names the template, and each copy has added itself in order.
  EXPECT_EQ(registry->members[0].get(), tmpl);
  EXPECT_EQ(registry->members[1].get(), &first);
  EXPECT_EQ(registry->members[2].get(), &second);
}

}  // namespace
}  // namespace fy
