// What the window draws of the car factory, read back through the object-id pass and the
// picture itself, in a world shown in a window (so its looks are built): from the factory's
// viewing point the hall stands on three sides of the line with its roof trusses over it, a
// car on the line shows with its tyres and the robots with both arm segments; a painted car
// is drawn in its paint, not in grey. FY_FACTORY_PICTURES=folder keeps the pictures to look
// at. Skips where the machine gives no GL context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

bool Below(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

bool IsModel(const Renderer* r, const std::string& prefix) {
  const auto* m = dynamic_cast<const MeshRenderer*>(r);
  return m && m->mesh.rfind(prefix, 0) == 0;
}

class FactoryLookTest : public ::testing::Test {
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
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    options.shownInWindow = true;
    world_ = std::make_unique<World>(std::move(options));
    World& w = *world_;
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
    w.store().SetInt("AddRobotLevel", 6);
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    RegisterMainScene(w.scenes(), balance, [this](const MainScene& s) { scene_ = std::make_unique<MainScene>(s); });
    w.LoadSceneNow(kMainSceneIndex);
    ASSERT_TRUE(scene_);
  }
  void TearDown() override {
    world_.reset();
    renderer_.reset();
    window_.reset();
  }

  void StandAtTheFactory() {
    World& w = *world_;
    GameObject* rig = w.FindByPath("CameraRig");
    GameObject* at = w.FindByPath("CameraViewPoints/FactoryView");
    ASSERT_TRUE(rig && at);
    const Vec3 p = at->transform().position();
    const Vec3 to(p.x, rig->transform().position().y, p.z);
    rig->transform().SetPosition(to);
    rig->GetComponent<SwipeMovement>()->targetCameraPosition = to;
    w.StepFrames(1);
  }

  // The id picture: per pixel (rows bottom to top) the renderer drawn there, null for none.
  std::vector<const Renderer*> Drawn() {
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer_->DrawObjectIds(*world_, pixels_, &legend);
    std::vector<const Renderer*> out(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] > 0 && ids[i] <= legend.size()) out[i] = legend[ids[i] - 1];
    return out;
  }
  // The colour picture of the same view, RGB rows bottom to top; kept when asked.
  std::vector<unsigned char> Picture(const char* name) {
    renderer_->Draw(*world_, pixels_);
    const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
    if (const char* keep = std::getenv("FY_FACTORY_PICTURES"))
      view::SaveScreenshot(std::string(keep) + "/" + name + ".png", w, h, nullptr);
    return view::ReadBackPixels(w, h);
  }
  /// The screen pixel (origin bottom left) a world point lands on.
  Vec2 PixelOf(Vec3 p) const {
    const Vec3 s = Camera::main()->WorldToScreenPoint(p);
    const Vec2 screen = view::UiScreenFor(pixels_);
    return Vec2(s.x / screen.x * pixels_.x, s.y / screen.y * pixels_.y);
  }
  /// The first working vehicle (on the line, not a template) that `pick` accepts.
  GameObject* Vehicle(const std::function<bool(const GameObject&, const References&)>& pick) {
    for (References* refs : world_->FindObjectsOfType<References>()) {
      GameObject& g = refs->gameObject();
      if (refs->itemType != ItemType::vehicle || !g.activeInHierarchy()) continue;
      if (pick(g, *refs)) return &g;
    }
    return nullptr;
  }

  std::unique_ptr<view::GameWindow> window_;
  std::unique_ptr<view::SceneRenderer> renderer_;
  std::unique_ptr<World> world_;
  std::unique_ptr<MainScene> scene_;
  Vec2 pixels_{0};
};

int TyresWelded(const GameObject& car) {
  int n = 0;
  for (const MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>())
    n += r->mesh == "car_tyre" && r->isActiveAndEnabled();
  return n;
}

TEST_F(FactoryLookTest, TheHallTheCarsAndTheRobotsShowFromTheViewingPoint) {
  // A car with its tyres on standing at the robots.
  World& w = *world_;
  GameObject* car = nullptr;
  for (int s = 0; s < 240 && !car; ++s) {
    w.StepFrames(60);
    car = Vehicle([](const GameObject& g, const References&) { return TyresWelded(g) >= 2; });
  }
  ASSERT_NE(car, nullptr) << "no car got its tyres in four minutes";
  StandAtTheFactory();
  const std::vector<const Renderer*> drawn = Drawn();
  Picture("factory_view");
  const int width = static_cast<int>(pixels_.x);
  const Transform& root = scene_->factory.root->transform();
  // The hall's walls: its pixels left and right of the line, and beyond its far end.
  const Vec2 left = PixelOf(root.TransformPoint(Vec3(-5, 2, 16))), right = PixelOf(root.TransformPoint(Vec3(5, 2, 16)));
  const Vec2 far = PixelOf(root.TransformPoint(Vec3(0, 5, 31)));
  int hallLeft = 0, hallRight = 0, hallFar = 0, roof = 0, tyres = 0, body = 0, arms = 0, forearms = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Renderer* r = drawn[i];
    if (!r) continue;
    const float x = static_cast<float>(i % static_cast<size_t>(width)), y = static_cast<float>(i / width);
    if (IsModel(r, "factory_hall")) {
      hallLeft += x < left.x;
      hallRight += x > right.x;
      hallFar += y > far.y && x > left.x && x < right.x;
    }
    roof += IsModel(r, "hall_roof");
    const bool onCar = Below(&r->transform(), car->transform());
    tyres += onCar && IsModel(r, "car_tyre");
    body += onCar && IsModel(r, "car_body");
    arms += IsModel(r, "robot_arm");
    forearms += IsModel(r, "robot_forearm");
  }
  std::printf("hall %d left, %d right, %d far; roof %d; car %s body %d, tyres %d; arms %d, forearms %d\n", hallLeft,
              hallRight, hallFar, roof, car->name.c_str(), body, tyres, arms, forearms);
  const int speck = static_cast<int>(pixels_.x * pixels_.y / 2000);
  EXPECT_GT(hallLeft, speck * 10) << "no wall on the left of the line";
  EXPECT_GT(hallRight, speck * 10) << "no wall on the right of the line";
  EXPECT_GT(hallFar, speck * 10) << "no wall at the far end";
  EXPECT_GT(roof, speck) << "the roof's trusses are missing";
  EXPECT_GT(body, speck * 2) << "the car on the line is hidden";
  EXPECT_GT(tyres, 0) << "the car's tyres are not seen";
  EXPECT_GT(arms, 40) << "no robot arm";
  EXPECT_GT(forearms, 40) << "no robot forearm";
}

// Looked at from beside the line, a painted car's body pixels are its paint: the same
// leading channel as the paint and far from grey.
TEST_F(FactoryLookTest, APaintedCarIsDrawnInItsPaint) {
  World& w = *world_;
  Color paint;
  const auto painted = [&](const GameObject& g, const References& refs) {
    if (refs.itemState == ItemState::demaged) return false;
    const Transform* body = g.transform().Find("Body");
    const auto* r = body ? body->gameObject().GetComponent<MeshRenderer>() : nullptr;
    if (!r || r->sharedMaterials().empty()) return false;
    paint = r->sharedMaterials()[0]->color;
    return std::max({paint.r, paint.g, paint.b}) - std::min({paint.r, paint.g, paint.b}) > 0.3f;
  };
  GameObject* car = nullptr;
  for (int s = 0; s < 300 && !car; ++s) {
    w.StepFrames(60);
    car = Vehicle(painted);
  }
  ASSERT_NE(car, nullptr) << "no car was painted in five minutes";
  const Vec3 p = car->transform().position();
  Camera* cam = Camera::main();
  cam->transform().SetPosition(p + Vec3(-5, 2.2f, 1.5f));
  cam->transform().LookAt(p + Vec3(0, 0.6f, 0));
  const std::vector<const Renderer*> drawn = Drawn();
  const std::vector<unsigned char> rgb = Picture("painted_car");
  double sum[3] = {0, 0, 0};
  int n = 0, tyres = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Renderer* r = drawn[i];
    if (!r || !Below(&r->transform(), car->transform())) continue;
    tyres += IsModel(r, "car_tyre");
    if (!IsModel(r, "car_body")) continue;
    for (int c = 0; c < 3; ++c) sum[c] += rgb[i * 3 + static_cast<size_t>(c)];
    ++n;
  }
  ASSERT_GT(n, 500) << "the painted car is not in the picture";
  const double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
  const float want[3] = {paint.r, paint.g, paint.b};
  const auto lead = [](const auto* c) { return static_cast<int>(std::max_element(c, c + 3) - c); };
  std::printf("%s painted (%.2f %.2f %.2f): body pixels average (%.0f %.0f %.0f) over %d, tyres %d\n",
              car->name.c_str(), paint.r, paint.g, paint.b, mean[0], mean[1], mean[2], n, tyres);
  EXPECT_EQ(lead(mean), lead(want)) << "the body is not drawn in its paint";
  const double spread = *std::max_element(mean, mean + 3) - *std::min_element(mean, mean + 3);
  EXPECT_GT(spread, 40) << "the painted body reads as grey";
  EXPECT_GT(tyres, 200) << "the finished car shows no tyres from the side";
}

}  // namespace
}  // namespace fy
