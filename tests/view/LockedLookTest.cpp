// What the window draws of a locked area from its viewing point, read back through the
// object-id pass: the greyed lot, the price board and the padlock. Skips where the machine
// gives no GL context. With FY_LOCKED_SHOTS=DIR set it also writes each picture there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "interaction/SwipeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

// Walks up the parents comparing addresses, so the root itself counts as below itself and a null
// start gives false.
bool Below(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

// Puts the camera rig over each viewing point in turn, draws the object ids and counts the pixels
// belonging to parts of that area's price sign.
TEST(LockedLookTest, EachLockedAreaShowsItsLotBoardAndLockFromItsViewingPoint) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string problem;
  view::WindowOptions wo;
  wo.multisampling = 0;
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
  if (!window) GTEST_SKIP() << problem;
  const Vec2 pixels = window->drawableSize();
  WorldOptions options;
  options.screenSize = view::UiScreenFor(pixels);
  World w(std::move(options));
  // Stored before the scene loads, so that whatever reads it while starting up already finds it.
  w.store().SetInt("TutorialShown", 1);
  auto balance = std::make_shared<GameBalance>();
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
  RegisterMainScene(w.scenes(), balance, [](const MainScene&) {});
  w.LoadSceneNow(kMainSceneIndex);
  w.StepFrames(120);
  // Declared after the window, so it is destroyed first, while the window still exists.
  view::SceneRenderer renderer;
  const struct {
    const char* point;
    const char* sign;
  } areas[] = {{"PowerHouseView", "PowerHouse/PowerHousePriceSign"},
               {"ShipView", "ShipLine/ShipPriceSign"},
               {"PlaneView", "PlaneLine/PlanePriceSign"}};
  for (const auto& a : areas) {
    SCOPED_TRACE(a.point);
    GameObject* rig = w.FindByPath("CameraRig");
    GameObject* at = w.FindByPath(std::string("CameraViewPoints/") + a.point);
    GameObject* sign = w.FindByPath(a.sign);
    ASSERT_TRUE(rig && at && sign);
    const Vec3 p = at->transform().position();
    // Takes only x and z from the viewing point and keeps the rig at its own height.
    const Vec3 to(p.x, rig->transform().position().y, p.z);
    rig->transform().SetPosition(to);
    // The swipe component keeps its own target; if only the transform were set, the old target
    // would remain and could draw the rig away during the next frame.
    rig->GetComponent<SwipeMovement>()->targetCameraPosition = to;
    w.StepFrames(1);
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer.DrawObjectIds(w, pixels, &legend);
    int ground = 0, board = 0, lock = 0;
    for (uint32_t id : ids) {
      // Zero marks a pixel with no object. Other ids count from one, so id 1 is legend entry 0,
      // and an id beyond the legend is skipped before it can index past the end.
      if (id == 0 || id > legend.size()) continue;
      const Renderer* r = legend[id - 1];
      if (!Below(&r->transform(), sign->transform())) continue;
      const std::string& name = r->gameObject().name;
      // Each find adds 1 or 0. Parts are told apart by name alone, so renaming the sign's children
      // changes these counts.
      ground += name.find("Ground") != std::string::npos;
      board += name.find("Board") != std::string::npos;
      lock += name.find("Lock") != std::string::npos;
    }
    const int all = static_cast<int>(ids.size());
    // Multiplying avoids integer division: the lot needs more than 1/50 of the picture, the board
    // 1/2000 and the padlock 1/5000. On a 540 x 960 picture of 518400 pixels that means at least
    // 10369, 260 and 104 pixels.
    EXPECT_GT(ground * 50, all) << "the greyed lot covers a good part of the view";
    EXPECT_GT(board * 2000, all) << "the price board is in view";
    EXPECT_GT(lock * 5000, all) << "the padlock shows";
    if (const char* dir = getenv("FY_LOCKED_SHOTS")) {
      // The id pass is not the picture a person would see, so the scene is drawn normally before
      // saving. SaveScreenshot is given only a path and a size, so this draw must come first.
      renderer.Draw(w, pixels);
      std::string why;
      EXPECT_TRUE(view::SaveScreenshot(std::string(dir) + "/" + a.point + ".png", static_cast<int>(pixels.x),
                                       static_cast<int>(pixels.y), &why))
          << why;
    }
  }
}

}  // namespace
}  // namespace fy
