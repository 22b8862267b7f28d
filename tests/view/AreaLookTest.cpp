// What the window draws of the crusher yard, the power house and the plane hangar, its
// look-only parts included, read back through the object-id pass from each area's viewing
// point: the crushers' jaws, a pyramid of stacked blocks, the plane's body before any part is
// on it, the power lines' poles and cables and the power house's dollar pop-ups. Skips where
// the machine gives no GL context. With FY_AREA_SHOTS=DIR set it also writes each picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "interaction/SwipeMovement.h"
#include "logistics/PyramidStack.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "powerhouse/PHManager.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

class AreaLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string problem;
    view::WindowOptions wo;
    wo.multisampling = 0;
    window_ = view::GameWindow::Open(wo, &problem);
    if (!window_) GTEST_SKIP() << problem;
    renderer_ = std::make_unique<view::SceneRenderer>();
    pixels_ = window_->drawableSize();
    Load(true);
  }
  /// The main scene in a window's world, 5 s in: every area and crusher bought, or none.
  void Load(bool bought) {
    world_.reset();
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    options.shownInWindow = true;
    world_ = std::make_unique<World>(std::move(options));
    World& w = *world_;
    w.store().SetInt("TutorialShown", 1);
    if (bought) {
      for (const char* key : {"ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
      w.store().SetInt("UnlockedCrushers", 6);
    }
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    RegisterMainScene(w.scenes(), balance, [this](const MainScene& s) { scene_ = s; });
    w.LoadSceneNow(kMainSceneIndex);
    w.StepFrames(300);
  }
  void TearDown() override {
    world_.reset();
    renderer_.reset();
    window_.reset();
  }

  void StandAt(const std::string& point) {
    World& w = *world_;
    GameObject* rig = w.FindByPath("CameraRig");
    GameObject* at = w.FindByPath("CameraViewPoints/" + point);
    ASSERT_TRUE(rig && at) << point;
    const Vec3 p = at->transform().position();
    const Vec3 to(p.x, rig->transform().position().y, p.z);
    rig->transform().SetPosition(to);
    rig->GetComponent<SwipeMovement>()->targetCameraPosition = to;
    w.StepFrames(1);
  }

  // Per pixel, the mesh renderer drawn there (null for none or another kind).
  std::vector<const MeshRenderer*> Drawn(const std::function<bool(const Renderer&)>& only = {}) {
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer_->DrawObjectIds(*world_, pixels_, &legend, only);
    std::vector<const MeshRenderer*> out(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] > 0 && ids[i] <= legend.size()) out[i] = dynamic_cast<const MeshRenderer*>(legend[ids[i] - 1]);
    return out;
  }

  // Pixels of `model` seen with the whole scene drawn, and drawn alone.
  std::pair<int, int> Seen(const std::string& model) {
    const auto count = [&](const std::vector<const MeshRenderer*>& drawn) {
      return static_cast<int>(
          std::count_if(drawn.begin(), drawn.end(), [&](const MeshRenderer* r) { return r && r->mesh == model; }));
    };
    const int alone = count(Drawn([&](const Renderer& r) {
      const auto* m = dynamic_cast<const MeshRenderer*>(&r);
      return m && m->mesh == model;
    }));
    return {count(Drawn()), alone};
  }

  void Shot(const std::string& name) {
    const char* dir = getenv("FY_AREA_SHOTS");
    if (!dir) return;
    renderer_->Draw(*world_, pixels_);
    std::string why;
    EXPECT_TRUE(view::SaveScreenshot(std::string(dir) + "/" + name + ".png", static_cast<int>(pixels_.x),
                                     static_cast<int>(pixels_.y), &why))
        << why;
  }

  std::unique_ptr<view::GameWindow> window_;
  std::unique_ptr<view::SceneRenderer> renderer_;
  std::unique_ptr<World> world_;
  MainScene scene_;
  Vec2 pixels_{0};
};

// A key object is on screen, more than a speck, and mostly in front of the rest.
void ExpectShows(const char* view, const std::string& model, std::pair<int, int> seen, int least) {
  const auto [inScene, alone] = seen;
  std::printf("%s: %s %d of %d pixels seen\n", view, model.c_str(), inScene, alone);
  EXPECT_GE(alone, least) << view << ": " << model << " is off screen or a speck";
  EXPECT_GE(inScene * 2, alone) << view << ": " << model << " is mostly hidden (" << inScene << " of " << alone << ")";
}

TEST_F(AreaLookTest, EachAreasLookOnlyPartsShowAtItsViewingPoint) {
  const struct {
    const char* point;
    const char* model;
    int least;  // pixels at the least, drawn alone, at the test window's size
  } cases[] = {
      {"CrusherView", "crusher_jaw", 150},
      {"CrusherView", "crusher", 600},
      // Every waiting plane has its body from the start, before a crane fixes a part on.
      {"PlaneView", "fuselage", 1500},
      {"PowerHouseView", "powerhouse", 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    StandAt(c.point);
    ExpectShows(c.point, c.model, Seen(c.model), c.least);
  }
}

// Blocks stacked on a pyramid show as one: most of the blocks of a full pyramid are seen.
TEST_F(AreaLookTest, AFullPyramidOfBlocksShowsAtTheYardsViewingPoint) {
  World& w = *world_;
  const GameObject* block = w.FindByPath("CrusherYard/YardTemplates/PressedBlock0");
  ASSERT_NE(block, nullptr);
  PyramidStack* pyramid = scene_.yard.slots.at(0).pyramid.get();
  ASSERT_NE(pyramid, nullptr);
  while (pyramid->currentStackVal < PyramidStack::kCapacity) {
    GameObject& copy = w.Instantiate(*block, pyramid->transform().position() + Vec3(0, 2, 0));
    copy.SetActive(true);
    pyramid->AddToStack(copy);
  }
  w.StepFrames(90);  // every block's jump to its slot is over
  StandAt("CrusherView");
  std::set<const GameObject*> stacked;
  for (const Ref<GameObject>& b : pyramid->PyramidStackTrash)
    if (b) stacked.insert(b.get());
  ASSERT_GE(stacked.size(), 10u) << "a loader took the blocks away before they were seen";
  std::set<const GameObject*> seen;
  int pixels = 0;
  for (const MeshRenderer* r : Drawn()) {
    if (!r || r->mesh != "pressed_block" || !r->transform().parent()) continue;
    const GameObject* owner = &r->transform().parent()->gameObject();
    if (!stacked.count(owner)) continue;
    seen.insert(owner);
    ++pixels;
  }
  std::printf("pyramid: %zu of %zu blocks seen, %d pixels\n", seen.size(), stacked.size(), pixels);
  EXPECT_GE(seen.size() * 3, stacked.size() * 2) << "most of the pyramid's blocks are hidden";
  EXPECT_GE(pixels, 300) << "the pyramid is a speck";
  Shot("yard-pyramid");
}

// With fuel in hand the power house runs: its lines show their poles and cables, and the
// dollar signs pop up over the house.
TEST_F(AreaLookTest, ARunningPowerHouseShowsItsLinesAndDollarSigns) {
  PHManager* ph = scene_.power.manager.get();
  ASSERT_NE(ph, nullptr);
  ph->numberOfResources = 50;
  StandAt("PowerHouseView");
  world_->StepFrames(10);
  // The poles by the house stand behind it; the far ones are in the open.
  const auto [poleSeen, poleAlone] = Seen("power_pole");
  std::printf("PowerHouseView: power_pole %d of %d pixels seen\n", poleSeen, poleAlone);
  EXPECT_GE(poleSeen, 150) << "no power line's pole is in sight";
  ExpectShows("PowerHouseView", "power_cable", Seen("power_cable"), 100);
  // The pop-ups rise and go within a second and a half, one after another: look for one.
  int most = 0;
  for (int frame = 0; frame < 150 && most < 200; frame += 5) {
    world_->StepFrames(5);
    most = std::max(most, Seen("dollar_sign").second);
  }
  std::printf("PowerHouseView: dollar_sign %d pixels at the most\n", most);
  EXPECT_GE(most, 200) << "no dollar sign popped up in sight";
  Shot("powerhouse-running");
}

// Each locked area's price board and the next crusher's price show a coin.
TEST_F(AreaLookTest, PricesInTheWorldShowACoin) {
  Load(false);
  for (const char* point : {"PowerHouseView", "PlaneView", "CrusherView"}) {
    SCOPED_TRACE(point);
    StandAt(point);
    ExpectShows(point, "coin", Seen("coin"), 60);
    Shot(std::string("locked-") + point);
  }
}

}  // namespace
}  // namespace fy
