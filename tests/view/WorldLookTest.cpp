// The world round the areas as the window draws it: the far field zoomed out, the bridges
// that carry the trucks' roads over the dock's water, and each side scene's place (its key
// objects drawn, its backdrop out to the picture's edges). Read back through the object-id
// pass and the drawn pixels; skips where the machine gives no GL context.
// FY_LOOK_PICTURES=folder keeps each picture drawn here as a PNG to look at.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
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

class WorldLookTest : public ::testing::Test {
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
    width_ = static_cast<int>(pixels_.x);
    height_ = static_cast<int>(pixels_.y);
  }
  void TearDown() override {
    world_.reset();
    renderer_.reset();
    window_.reset();
  }

  // A world shown in a window, as the game's own: its look-only objects are built.
  World& NewWorld() {
    world_.reset();
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    options.shownInWindow = true;
    world_ = std::make_unique<World>(std::move(options));
    return *world_;
  }
  /// The main scene with every area bought, `seconds` in.
  void LoadMain(int seconds) {
    World& w = NewWorld();
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
    w.store().SetInt("UnlockedCrushers", 6);
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    RegisterMainScene(w.scenes(), balance, [](const MainScene&) {});
    w.LoadSceneNow(kMainSceneIndex);
    w.StepFrames(seconds * 60);
  }
  void LoadSide(int index, int seconds) {
    World& w = NewWorld();
    RegisterSideScenes(w.scenes());
    w.LoadSceneNow(index);
    w.StepFrames(seconds * 60);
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

  // The picture as drawn, RGB rows bottom first; kept as `name`.png when asked.
  std::vector<unsigned char> Picture(const std::string& name) {
    renderer_->Draw(*world_, pixels_);
    std::vector<unsigned char> rgb = view::ReadBackPixels(width_, height_);
    if (const char* keep = std::getenv("FY_LOOK_PICTURES"))
      view::SaveScreenshot(std::string(keep) + "/" + name + ".png", width_, height_, nullptr);
    return rgb;
  }
  // Per pixel (rows bottom first), the renderer drawn there, null for none.
  std::vector<const Renderer*> Drawn(const std::function<bool(const Renderer&)>& only = {}) {
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer_->DrawObjectIds(*world_, pixels_, &legend, only);
    std::vector<const Renderer*> out(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] > 0 && ids[i] <= legend.size()) out[i] = legend[ids[i] - 1];
    return out;
  }
  // Where the view ray through a pixel (rows bottom first) meets the plane y = `height`.
  bool GroundUnder(const Camera& cam, int x, int y, float height, Vec3& out) const {
    const Vec2 screen = view::UiScreenFor(pixels_);
    const Ray ray = cam.ScreenPointToRay(Vec2((static_cast<float>(x) + 0.5f) / pixels_.x * screen.x,
                                              (static_cast<float>(y) + 0.5f) / pixels_.y * screen.y));
    if (ray.direction.y > -1e-4f) return false;
    out = ray.origin + ray.direction * ((height - ray.origin.y) / ray.direction.y);
    return true;
  }

  std::unique_ptr<view::GameWindow> window_;
  std::unique_ptr<view::SceneRenderer> renderer_;
  std::unique_ptr<World> world_;
  Vec2 pixels_{0};
  int width_ = 0, height_ = 0;
};

bool Below(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

// Zoomed all the way out over the yard, the grass far off fades smoothly into the haze and
// the haze into the sky: the row by row colour of the far field and the sky (the median
// across a row, so trees and pads do not count) never jumps from one row to the next.
TEST_F(WorldLookTest, TheFarFieldFadesWithoutBandsZoomedOut) {
  LoadMain(2);
  StandAt("CrusherView");
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->fieldOfView = 104;
  const std::vector<unsigned char> rgb = Picture("zoomed_out");
  int checked = 0;
  float worst = 0;
  int worstRow = -1;
  std::vector<float> rows(static_cast<size_t>(height_), -1);
  for (int y = 0; y < height_; ++y) {
    std::vector<float> grass;
    for (int x = 0; x < width_; ++x) {
      Vec3 at;
      // Far ground, 150 m and more from the camera, where nothing but grass is drawn, and
      // the sky above it: the seam where the two meet is looked at too.
      if (GroundUnder(*cam, x, y, -0.06f, at) && glm::distance(at, cam->transform().position()) < 150) continue;
      const size_t p = static_cast<size_t>(y * width_ + x) * 3;
      grass.push_back(0.3f * rgb[p] + 0.59f * rgb[p + 1] + 0.11f * rgb[p + 2]);
    }
    if (static_cast<int>(grass.size()) * 2 < width_) continue;
    std::nth_element(grass.begin(), grass.begin() + static_cast<long>(grass.size() / 2), grass.end());
    rows[static_cast<size_t>(y)] = grass[grass.size() / 2];
  }
  for (int y = 1; y < height_; ++y) {
    const float a = rows[static_cast<size_t>(y - 1)], b = rows[static_cast<size_t>(y)];
    if (a < 0 || b < 0) continue;
    ++checked;
    if (std::abs(a - b) > worst) worst = std::abs(a - b), worstRow = y;
  }
  std::printf("%d far rows, the largest step between rows %.1f (row %d)\n", checked, worst, worstRow);
  EXPECT_GT(checked, height_ / 10) << "the far field is not in the picture";
  EXPECT_LE(worst, 3.0f) << "a band across the far grass at row " << worstRow;
}

// Between the dock's piers, from the sea up to the yard's road: where the ships sail.
bool WhereShipsSail(const Vec3& p) { return p.x > 15 && p.x < 23 && p.z > -95 && p.z < -12; }

// The trucks' roads cross the dock's water on bridges: seen from the dock's viewing point and
// from straight above, no pixel of a road strip lies over the water the ships sail, every
// crossing shows a bridge there, and no bridge part is drawn over a ship (the leaves stand
// up while one sails under).
TEST_F(WorldLookTest, TheRoadsCrossTheDocksWaterOnBridges) {
  LoadMain(20);
  World& w = *world_;
  GameObject* bridges = w.FindByPath("CanalBridges");
  GameObject* ships = w.FindByPath("ShipLine/ShipsParent");
  ASSERT_NE(bridges, nullptr) << "no road crosses the water on a bridge";
  ASSERT_NE(ships, nullptr);
  int shipsOut = 0;
  for (const Transform* ship : ships->transform().children()) shipsOut += ship->gameObject().activeInHierarchy();
  ASSERT_GT(shipsOut, 0) << "no ship on the water to sail under a bridge";
  Camera* cam = Camera::main();
  for (const char* view : {"ShipView", "above"}) {
    if (std::string(view) == "above") {
      cam->transform().SetPosition(Vec3(19, 140, -50));
      cam->transform().LookAt(Vec3(19, 0, -49.9f));
    } else {
      StandAt(view);
    }
    Picture(std::string("bridges_") + view);
    const std::vector<const Renderer*> drawn = Drawn();
    const std::vector<const Renderer*> shipsAlone =
        Drawn([&](const Renderer& r) { return Below(&r.transform(), ships->transform()); });
    int roadOverWater = 0, bridgeOverWater = 0, bridgeOverShip = 0, shipPixels = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const size_t i = static_cast<size_t>(y * width_ + x);
        const Renderer* r = drawn[i];
        const bool bridge = r && Below(&r->transform(), bridges->transform());
        if (shipsAlone[i]) {
          ++shipPixels;
          bridgeOverShip += bridge;
        }
        Vec3 ground;
        if (!r || !GroundUnder(*cam, x, y, 0.0f, ground) || !WhereShipsSail(ground)) continue;
        bridgeOverWater += bridge;
        roadOverWater += r->gameObject().name.find("Road") != std::string::npos;
      }
    std::printf("%s: %d road pixels over the ships' water, %d bridge pixels, %d of %d ship pixels under a bridge\n",
                view, roadOverWater, bridgeOverWater, bridgeOverShip, shipPixels);
    EXPECT_EQ(roadOverWater, 0) << view << ": a road strip runs over the ships' water";
    EXPECT_GT(bridgeOverWater, 200) << view << ": no bridge over the water";
    EXPECT_GT(shipPixels, 200) << view << ": no ship in the picture";
    EXPECT_EQ(bridgeOverShip, 0) << view << ": a bridge lies over a ship";
  }
  // From above, while ships come in, berth and sail out for a minute, four looks a second:
  // never a leaf over one.
  cam->transform().SetPosition(Vec3(19, 140, -50));
  cam->transform().LookAt(Vec3(19, 0, -49.9f));
  int worst = 0, worstAt = 0, sailed = 0;  // worstAt in quarter seconds
  float nearest = 1e9f, farthest = -1e9f;  // the ships' z, seen from second to second
  for (int quarter = 1; quarter <= 240; ++quarter) {
    w.StepFrames(15);
    cam->transform().SetPosition(Vec3(19, 140, -50));  // the rig's pan may have moved it
    const std::vector<const Renderer*> drawn = Drawn();
    const std::vector<const Renderer*> shipsAlone =
        Drawn([&](const Renderer& r) { return Below(&r.transform(), ships->transform()); });
    int over = 0, seen = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (!shipsAlone[i]) continue;
      ++seen;
      over += drawn[i] && Below(&drawn[i]->transform(), bridges->transform());
    }
    sailed += seen > 0;
    for (const Transform* ship : ships->transform().children())
      if (ship->gameObject().activeInHierarchy()) {
        nearest = std::min(nearest, ship->position().z);
        farthest = std::max(farthest, ship->position().z);
      }
    if (over > worst) worst = over, worstAt = quarter;
  }
  std::printf("over a minute: at worst %d ship pixels under a bridge (%.2f s on); ships seen %d looks, z %.0f..%.0f\n",
              worst, worstAt / 4.0, sailed, nearest, farthest);
  EXPECT_GT(sailed, 120) << "too few ships on the water to tell";
  EXPECT_LT(nearest, -56) << "no ship came in under the bridges";
  EXPECT_GT(farthest, -32) << "no ship sailed out under the bridges";
  EXPECT_EQ(worst, 0) << "a bridge lies over a ship " << worstAt / 4.0 << " s on";
}

struct SideScene {
  const char* name;
  int index;
  int seconds;  // into the scene when drawn
  // The key objects: each a name and what counts as drawing it (a renderer of that model,
  // or any renderer below an object of that name).
  std::vector<std::pair<const char*, const char*>> keys;
};

const SideScene kSideScenes[] = {
    {"fight", kFightSceneIndex, 15, {{"Fighter", ""}, {"Opponent", ""}, {"Car", ""}}},
    {"fries", kFriesSceneIndex, 8, {{"", "potato"}, {"VatSouth", ""}, {"Oil", ""}, {"FriesChute", ""}}},
    {"trash", kTrashSceneIndex, 3, {{"Robot", ""}, {"Robot/Arm/Magnet", ""}, {"ShapeGrid", ""}, {"default", ""}}},
};

bool Draws(const Renderer& r, World& w, const std::pair<const char*, const char*>& key) {
  if (*key.second) {
    const auto* m = dynamic_cast<const MeshRenderer*>(&r);
    return m && m->mesh == key.second;
  }
  const GameObject* root = w.FindByPath(key.first);
  return root && Below(&r.transform(), root->transform());
}

// Each side scene stands in a place: every pixel on the picture's edges is drawn by
// something (ground out to the horizon at the sides and the bottom, the backdrop across the
// top; none is left the colour the screen was cleared to), and each key object shows, more
// than a speck and mostly in front of the backdrop.
TEST_F(WorldLookTest, EachSideSceneShowsItsKeyObjectsInAPlaceOfItsOwn) {
  for (const SideScene& scene : kSideScenes) {
    LoadSide(scene.index, scene.seconds);
    Picture(scene.name);
    const std::vector<const Renderer*> drawn = Drawn();
    int rim = 0, empty = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (x > 0 && y > 0 && x < width_ - 1 && y < height_ - 1) continue;
        ++rim;
        empty += drawn[static_cast<size_t>(y * width_ + x)] == nullptr;
      }
    std::printf("%s: %d of %d edge pixels empty\n", scene.name, empty, rim);
    EXPECT_EQ(empty, 0) << scene.name << ": the backdrop leaves " << empty << " edge pixels empty";
    for (const auto& key : scene.keys) {
      const auto is = [&](const Renderer& r) { return Draws(r, *world_, key); };
      int seen = 0;
      for (const Renderer* r : drawn) seen += r && is(*r);
      int alone = 0;
      for (const Renderer* r : Drawn(is)) alone += r != nullptr;
      const std::string what = std::string(key.first) + key.second;
      std::printf("%s: %s %d of %d pixels seen\n", scene.name, what.c_str(), seen, alone);
      EXPECT_GE(alone, 60) << scene.name << ": " << what << " is off the picture or a speck";
      EXPECT_GE(seen * 2, alone) << scene.name << ": " << what << " is mostly hidden";
    }
  }
}

// While they trade blows the two fighters stand in the picture's middle: the box round
// both lies in the middle third across and down, not up at the top.
TEST_F(WorldLookTest, TheFightersStandInThePicturesMiddle) {
  LoadSide(kFightSceneIndex, 15);
  World& w = *world_;
  const Transform& fighter = w.FindByPath("Fighter")->transform();
  const Transform& opponent = w.FindByPath("Opponent")->transform();
  const std::vector<const Renderer*> drawn =
      Drawn([&](const Renderer& r) { return Below(&r.transform(), fighter) || Below(&r.transform(), opponent); });
  int left = width_, right = -1, bottom = height_, top = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (drawn[static_cast<size_t>(y * width_ + x)])
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
  ASSERT_GE(right, 0) << "no fighter is drawn";
  std::printf("the fighters span x %d..%d, y %d..%d of %d x %d\n", left, right, bottom, top, width_, height_);
  EXPECT_GE(left * 3, width_) << "the fighters stand in the left third";
  EXPECT_LE(right * 3, width_ * 2) << "the fighters stand in the right third";
  EXPECT_GE(bottom * 3, height_) << "the fighters stand in the bottom third";
  EXPECT_LE(top * 3, height_ * 2) << "the fighters stand in the top third";
}

// The shape the trash scene's grid traces hangs high over it and throws no shadow: hiding it
// changes no pixel of the picture but its own.
TEST_F(WorldLookTest, TheTracedShapeThrowsNoShadow) {
  LoadSide(kTrashSceneIndex, 2);
  World& w = *world_;
  std::vector<GameObject*> shape = {w.FindByPath("default"), w.FindByPath("Crate")};
  ASSERT_TRUE(shape[0] && shape[1]);
  const std::vector<const Renderer*> own = Drawn([&](const Renderer& r) {
    return Below(&r.transform(), shape[0]->transform()) || Below(&r.transform(), shape[1]->transform());
  });
  const std::vector<unsigned char> with = Picture("trash_with_shape");
  for (GameObject* g : shape) g->SetActive(false);
  renderer_ = std::make_unique<view::SceneRenderer>();  // a fresh sun map, drawn without it
  const std::vector<unsigned char> without = Picture("trash_without_shape");
  int changed = 0, ownPixels = 0;
  for (size_t p = 0; p < own.size(); ++p) {
    if (own[p]) {
      ++ownPixels;
      continue;
    }
    for (size_t c = 0; c < 3; ++c) changed += std::abs(with[p * 3 + c] - without[p * 3 + c]) > 2;
  }
  std::printf("%d pixels of its own; %d channel values changed elsewhere\n", ownPixels, changed);
  ASSERT_GT(ownPixels, 200) << "the traced shape is not in the picture";
  EXPECT_LE(changed, 20) << "the traced shape darkens the ground somewhere: a shadow";
}

}  // namespace
}  // namespace fy
