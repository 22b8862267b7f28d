// The world's kept lists of enabled components by type (what the view draws from) against
// a plain scan of the component table, through enabling, deactivating parents, reparenting,
// copying, destroying and the compaction that renumbers the slots.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class EnabledOfTypeTest : public testing::WorldTest {
 protected:
  // What a scan finds: active objects' components that are enabled, in creation order.
  template <class T>
  std::vector<T*> Scanned() {
    std::vector<T*> out;
    for (T* c : world().FindObjectsOfType<T>())
      if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
  }
  void ExpectKeptAsScanned(const char* when) {
    EXPECT_EQ(world().EnabledOfType<MeshRenderer>(), Scanned<MeshRenderer>()) << when;
    EXPECT_EQ(world().EnabledOfType<SpriteRenderer>(), Scanned<SpriteRenderer>()) << when;
    EXPECT_EQ(world().EnabledOfType<Renderer>(), Scanned<Renderer>()) << when;
  }
};

TEST_F(EnabledOfTypeTest, FollowsEnablingActivationAndDestruction) {
  GameObject& parent = Make("parent");
  GameObject& child = Make("child", &parent.transform());
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
  Build([&](World&) {
    a = &parent.AddComponent<MeshRenderer>();
    b = &child.AddComponent<MeshRenderer>();
  });
  EXPECT_EQ(world().EnabledOfType<MeshRenderer>(), (std::vector<MeshRenderer*>{a, b}));
  a->SetEnabled(false);
  EXPECT_EQ(world().EnabledOfType<MeshRenderer>(), (std::vector<MeshRenderer*>{b}));
  a->SetEnabled(true);
  EXPECT_EQ(world().EnabledOfType<MeshRenderer>(), (std::vector<MeshRenderer*>{a, b}))
      << "creation order, not join order";
  parent.SetActive(false);
  EXPECT_TRUE(world().EnabledOfType<MeshRenderer>().empty()) << "a parent switched off takes its children along";
  parent.SetActive(true);
  world().Destroy(child);
  world().StepFrames(1);
  EXPECT_EQ(world().EnabledOfType<MeshRenderer>(), (std::vector<MeshRenderer*>{a}));
  world().Destroy(*a);
  world().StepFrames(1);
  EXPECT_TRUE(world().EnabledOfType<MeshRenderer>().empty());
}

// Random edits, each frame checked against the scan; enough destruction that the world
// compacts its tables several times. The list is started before and after the scene exists.
TEST_F(EnabledOfTypeTest, MatchesAScanThroughRandomEdits) {
  for (bool listedFirst : {true, false}) {
    MakeWorld();
    if (listedFirst) ExpectKeptAsScanned("empty");
    std::mt19937 rng(7);
    std::vector<Ref<GameObject>> objects;
    for (int frame = 0; frame < 300; ++frame) {
      const auto pick = [&]() -> GameObject* {
        if (objects.empty()) return nullptr;
        return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)].get();
      };
      switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
        case 0:
        case 1: {
          GameObject* parent = pick();
          GameObject& g = Make("o", parent && rng() % 2 ? &parent->transform() : nullptr);
          Build([&](World&) {
            if (rng() % 3) g.AddComponent<MeshRenderer>();
            if (rng() % 3 == 0) g.AddComponent<SpriteRenderer>();
          });
          objects.emplace_back(&g);
          break;
        }
        case 2:
          if (GameObject* g = pick()) g->SetActive(!g->activeSelf());
          break;
        case 3:
          if (GameObject* g = pick())
            if (auto* r = g->GetComponent<MeshRenderer>()) r->SetEnabled(!r->enabled());
          break;
        case 4:
          if (GameObject* g = pick()) world().Destroy(*g);
          break;
        case 5:
          if (GameObject* g = pick(); g && objects.size() < 40) objects.emplace_back(&world().Instantiate(*g));
          break;
        case 6:
          if (GameObject* g = pick(), *p = pick(); g && p && g != p && !p->transform().IsChildOf(g->transform()))
            g->transform().SetParent(&p->transform());
          break;
      }
      world().StepFrames(1);
      std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
      if (!listedFirst && frame < 100) continue;
      ExpectKeptAsScanned(listedFirst ? "listed from the start" : "listed late");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace fy
