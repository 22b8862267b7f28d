// What the window draws of the main scene, read back through the object-id pass: at each
// area's viewing point (everything bought) its key objects show, and what is drawn of a
// tappable object covers its tap collider; the fight scene's camera keeps both fighters in
// the picture. Skips where the machine gives no GL context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "factory/References.h"
#include "interaction/ClickDetection.h"
#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

struct View {
  const char* point;
  std::vector<std::string> keyModels;
};

const View kViews[] = {
    {"CrusherView", {"crusher", "belt", "truck", "pressed_block", "scrap_feeder", "truck_loader", "crusher_bay"}},
    {"FactoryView",
     {"car_body", "robot_arm", "robot_forearm", "robot_base", "belt", "machine", "factory_hall", "ceiling_fan",
      "factory_sign", "lava_conveyor", "molten_metal", "warning_lamp"}},
    {"PowerHouseView", {"powerhouse", "chimney", "powerhouse_plot", "angry_face"}},
    {"ShipView", {"ship_hull", "crane_tower", "crane_beam", "warehouse", "dock_slip"}},
    {"PlaneView", {"fuselage", "hangar", "crane_tower", "hangar_apron", "furnace", "lane_light"}},
};

class SceneLookTest : public ::testing::Test {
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
  }

  /// The main scene with every area bought and `crushers` crushers open, 15 s in.
  void Load(int crushers, int robotLevel = 0) {
    world_.reset();
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    world_ = std::make_unique<World>(std::move(options));
    World& w = *world_;
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
    w.store().SetInt("UnlockedCrushers", crushers);
    if (robotLevel > 0) w.store().SetInt("AddRobotLevel", robotLevel);
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    RegisterMainScene(w.scenes(), balance, [](const MainScene&) {});
    w.LoadSceneNow(kMainSceneIndex);
    w.StepFrames(900);  // 15 s: trucks under way, cars and ships on their lines
  }
  /// The fight side scene, just loaded.
  void LoadFight() {
    world_.reset();
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    world_ = std::make_unique<World>(std::move(options));
    RegisterSideScenes(world_->scenes());
    world_->LoadSceneNow(kFightSceneIndex);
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

  // The id picture and, per pixel, the renderer drawn there (null for none).
  std::vector<const Renderer*> DrawnRenderers(const std::function<bool(const Renderer&)>& only = {}) {
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer_->DrawObjectIds(*world_, pixels_, &legend, only);
    std::vector<const Renderer*> out(ids.size(), nullptr);
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] > 0 && ids[i] <= legend.size()) out[i] = legend[ids[i] - 1];
    return out;
  }

  std::unique_ptr<view::GameWindow> window_;
  std::unique_ptr<view::SceneRenderer> renderer_;
  std::unique_ptr<World> world_;
  Vec2 pixels_{0};
};

bool Below(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

// Does the ray from the camera through a pixel meet the collider's box?
bool RayMeetsBox(const Ray& ray, const BoxCollider& box) {
  const Mat4 toLocal = box.transform().worldToLocalMatrix();
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1)), d = Vec3(toLocal * Vec4(ray.direction, 0));
  const Vec3 lo = box.center.get() - box.size.get() * 0.5f, hi = box.center.get() + box.size.get() * 0.5f;
  float t0 = 0, t1 = 1e9f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

int PixelsOfModel(const std::vector<const Renderer*>& drawn, const std::string& model) {
  int n = 0;
  for (const Renderer* r : drawn)
    if (const auto* m = dynamic_cast<const MeshRenderer*>(r); m && m->mesh == model) ++n;
  return n;
}

// The car line brings each new car in where the last waiting one stands, and there the two
// stand in one another until the queue moves on: the taller one hides the other whatever
// their looks. True for what is drawn of a car sharing its place so.
bool OfACarInAnothersPlace(const Renderer& r, const std::vector<References*>& cars) {
  const References* mine = nullptr;
  for (const Transform* t = &r.transform(); t && !mine; t = t->parent())
    if (const References* refs = t->gameObject().GetComponent<References>();
        refs && refs->itemType == ItemType::vehicle)
      mine = refs;
  if (!mine) return false;
  for (const References* other : cars)
    if (other != mine && other->gameObject().activeInHierarchy() &&
        glm::length(other->transform().position() - mine->transform().position()) < 0.5f)
      return true;
  return false;
}

// Each key object is on screen, more than a speck, and mostly in front: of the pixels it
// covers drawn alone, at least half still show with the whole scene drawn.
TEST_F(SceneLookTest, EachAreasKeyObjectsShowAtItsViewingPoint) {
  Load(6);
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  const std::vector<References*> cars = world_->FindObjectsOfType<References>();
  for (const View& v : kViews) {
    StandAt(v.point);
    std::vector<const Renderer*> drawn = DrawnRenderers();
    ASSERT_EQ(drawn.size(), static_cast<size_t>(w * h));
    for (const Renderer*& r : drawn)
      if (r && OfACarInAnothersPlace(*r, cars)) r = nullptr;
    for (const std::string& model : v.keyModels) {
      const int seen = PixelsOfModel(drawn, model);
      const int alone = PixelsOfModel(DrawnRenderers([&](const Renderer& r) {
                                        const auto* m = dynamic_cast<const MeshRenderer*>(&r);
                                        return m && m->mesh == model && !OfACarInAnothersPlace(r, cars);
                                      }),
                                      model);
      std::printf("%s: %s %d of %d pixels seen\n", v.point, model.c_str(), seen, alone);
      EXPECT_GE(alone, 40) << v.point << ": " << model << " is off screen or a speck";
      EXPECT_GE(seen * 2, alone) << v.point << ": " << model << " is mostly hidden (" << seen << " of " << alone << ")";
    }
  }
}

// What you see is what you tap: at its area's viewing point, a tappable object's collider
// and the pixels drawn of the object overlap both ways, by at least 80 %. A buy spot is
// drawn as its pad; a building's tap volume ("Tap") is drawn as everything below the
// building it sits on.
TEST_F(SceneLookTest, TapCollidersMatchWhatIsDrawnOfTheirObjects) {
  Load(1);  // the second crusher's buy spot is out
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  const Vec2 screen = view::UiScreenFor(pixels_);
  const std::map<ClickDetection::ObjectType, std::string> views = {
      {ClickDetection::ObjectType::Crusher, "CrusherView"},  {ClickDetection::ObjectType::CrusherUnlock, "CrusherView"},
      {ClickDetection::ObjectType::Factory, "FactoryView"},  {ClickDetection::ObjectType::Powerhouse, "PowerHouseView"},
      {ClickDetection::ObjectType::ShipBuilder, "ShipView"}, {ClickDetection::ObjectType::PlaneBuilder, "PlaneView"}};
  std::map<ClickDetection::ObjectType, int> checked;
  for (ClickDetection* tap : world_->FindObjectsOfType<ClickDetection>()) {
    GameObject& tapped = tap->gameObject();
    if (!tapped.activeInHierarchy()) continue;
    const BoxCollider* box = tapped.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << tapped.name;
    const bool pad = tap->type == ClickDetection::ObjectType::CrusherUnlock;
    const Transform& object = pad ? tapped.transform() : *tapped.transform().parent();
    const bool perCrusher = pad || tap->type == ClickDetection::ObjectType::Crusher;
    StandAt(views.at(tap->type) + (perCrusher ? std::to_string(tap->id) : ""));
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const std::vector<const Renderer*> drawn = DrawnRenderers();
    int inBox = 0, ofObject = 0, both = 0;
    std::map<std::string, int> others;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Vec2 at((static_cast<float>(x) + 0.5f) / pixels_.x * screen.x,
                      (static_cast<float>(y) + 0.5f) / pixels_.y * screen.y);
        const bool c = RayMeetsBox(cam->ScreenPointToRay(at), *box);
        const Renderer* r = drawn[static_cast<size_t>(y * w + x)];
        const bool d = r && Below(&r->transform(), object) && (!pad || r->gameObject().name == "Pad");
        if (c && !d) ++others[r ? r->gameObject().name : std::string("nothing")];
        inBox += c;
        ofObject += d;
        both += c && d;
      }
    }
    const std::string name = object.gameObject().name;
    std::string inFront;  // what covers the rest of the collider, for the failure message
    for (const auto& [other, n] : others)
      if (n * 50 > inBox) inFront += " " + other + " " + std::to_string(n);
    std::printf("%s: %d collider pixels, %d drawn, %d both\n", name.c_str(), inBox, ofObject, both);
    ASSERT_GT(inBox, 0) << name << " is off screen";
    EXPECT_GE(both * 100, inBox * 80) << name << ": " << both << " of " << inBox
                                      << " collider pixels drawn; the rest:" << inFront;
    EXPECT_GE(both * 100, ofObject * 80) << name << ": " << both << " of " << ofObject
                                         << " drawn pixels in the collider";
    ++checked[tap->type];
  }
  EXPECT_EQ(checked.size(), views.size()) << "a kind of tappable object was not on the scene";
}

// The arm visibly moves as it works: seen from close by, the pixels of the first robot's
// welding head and forearm move across the screen from moment to moment on the line.
TEST_F(SceneLookTest, ARobotArmsSegmentsMoveAsItWorks) {
  Load(1, 6);
  World& w = *world_;
  GameObject* robot = w.Find("Robot0_0");
  ASSERT_NE(robot, nullptr);
  const auto centre = [&](const char* model) {
    Camera* cam = Camera::main();
    const Vec3 p = robot->transform().position();
    cam->transform().SetPosition(p + Vec3(-3.5f, 3.5f, -3.5f));
    cam->transform().LookAt(p + Vec3(0, 0.6f, 0));
    const std::vector<const Renderer*> drawn = DrawnRenderers([&](const Renderer& r) {
      const auto* m = dynamic_cast<const MeshRenderer*>(&r);
      return m && m->mesh == model && Below(&r.transform(), robot->transform());
    });
    Vec2 sum(0);
    int n = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i]) {
        sum += Vec2(static_cast<float>(i % static_cast<size_t>(pixels_.x)),
                    static_cast<float>(i / static_cast<size_t>(pixels_.x)));
        ++n;
      }
    return n > 0 ? sum / static_cast<float>(n) : Vec2(-1);
  };
  float travelled[2] = {0, 0};
  const char* models[2] = {"robot_welder", "robot_forearm"};
  Vec2 last[2] = {centre(models[0]), centre(models[1])};
  for (int step = 0; step < 40; ++step) {
    w.StepFrames(15);
    for (int k = 0; k < 2; ++k) {
      const Vec2 now = centre(models[k]);
      ASSERT_GE(now.x, 0) << models[k] << " is not drawn";
      travelled[k] += glm::length(now - last[k]);
      last[k] = now;
    }
  }
  std::printf("over 10 s the head travelled %.0f px, the forearm %.0f px\n", travelled[0], travelled[1]);
  EXPECT_GT(travelled[0], 100.0f) << "the welding head stands still";
  EXPECT_GT(travelled[1], 50.0f) << "the forearm stands still";
}

}  // namespace
// The renderer skips the back faces of closed models and the sky where every view ray
// falls. Neither may change what a player sees: drawn without shadows, the two pictures
// differ at most in isolated pixels on edges (which of two faces meeting there covers the
// pixel); with shadows, also in the few pixels where something touches what it stands on
// (the sun's depth map no longer holds the faces turned from it). Each viewing point and
// three looks at the horizon (level, tilted up, rolled) are drawn both ways, each by a fresh
// renderer so that belts and wheels stand at the same place.
TEST_F(SceneLookTest, DrawingShortcutsLeaveThePictureAsItWas) {
  Load(6);
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  const auto picture = [&](bool shortcuts, bool shadows) {
    view::SceneLook look;
    look.shortcuts = shortcuts;
    if (!shadows) look.shadowMapSize = 0;
    view::SceneRenderer renderer(look);
    renderer.Draw(*world_, pixels_);
    return view::ReadBackPixels(w, h);
  };
  // Pixels that differ by more than rounding, and how many of them sit inside a patch.
  const auto compare = [&](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<char> differs(static_cast<size_t>(w * h), 0);
    for (size_t p = 0; p < differs.size(); ++p)
      for (size_t c = 0; c < 3; ++c) differs[p] |= std::abs(a[p * 3 + c] - b[p * 3 + c]) > 1;
    int n = 0, clumped = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!differs[static_cast<size_t>(y * w + x)]) continue;
        ++n;
        const auto at = [&](int dx, int dy) {
          const int u = x + dx, v = y + dy;
          return u >= 0 && v >= 0 && u < w && v < h && differs[static_cast<size_t>(v * w + u)];
        };
        // Two edge pixels side by side happen where a thin part's faces meet on the slant; a
        // changed patch has pixels with differing neighbours on two sides or more.
        clumped += at(1, 0) + at(-1, 0) + at(0, 1) + at(0, -1) >= 2;
      }
    return std::pair<int, int>(n, clumped);
  };
  struct Pose {
    const char* name;
    Vec3 angles;  // the camera's, in degrees, where it stands on the land's edge; 0 for a viewing point
  };
  const Pose poses[] = {{"CrusherView", {}},       {"FactoryView", {}},       {"ShipView", {}},
                        {"level", Vec3(0, 20, 0)}, {"up", Vec3(-25, 200, 0)}, {"rolled", Vec3(10, 60, 35)}};
  for (const Pose& pose : poses) {
    if (pose.angles == Vec3(0)) {
      StandAt(pose.name);
    } else {
      Camera::main()->transform().SetPosition(Vec3(5, 4, -20));
      Camera::main()->transform().SetEulerAngles(pose.angles);
    }
    const std::vector<unsigned char> full = picture(false, false);
    const auto [plain, clumped] = compare(picture(true, false), full);
    const auto [shaded, unused] = compare(picture(true, true), picture(false, true));
    int sky = 0;
    for (size_t i = 0; i < full.size(); i += 3) sky += full[i + 2] > full[i] + 60;  // blue well over red
    std::printf("%s: %d pixels differ unshadowed (%d inside a patch), %d shadowed, of %d; %d sky\n", pose.name, plain,
                clumped, shaded, w * h, sky);
    EXPECT_LE(plain * 10000, w * h) << pose.name;
    EXPECT_EQ(clumped, 0) << pose.name << ": a patch changed, not an edge pixel";
    EXPECT_LE(shaded * 200, w * h) << pose.name << ": the shadows changed";
    if (std::string(pose.name) == "up") {
      EXPECT_GT(sky, w * h / 10) << "looking up shows no sky";
    }
  }
}

// The sun's map keeps what stands still in a map of its own and draws only what moves over
// a copy of it. Over ten seconds of trucks driving (the crusher yard) and cranes working
// (the dock), each picture must equal what drawing every caster every frame gives, with the
// tolerance of the shortcuts above; and the keeping must be real: the still map drawn
// again only now and then, and fewer casters drawn a frame (what moves on these busy lines
// is a third to a half of them). Both renderers draw every
// frame, so wheels and belts stand alike in both. FY_SHADOW_PICTURES=folder keeps the last
// pair of each place as PNGs to look at.
TEST_F(SceneLookTest, CachedShadowsLeaveThePictureAsItWas) {
  Load(6);
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  view::SceneLook everyFrame;
  everyFrame.cachedShadows = false;
  view::SceneRenderer cached, full(everyFrame);
  const char* keep = std::getenv("FY_SHADOW_PICTURES");
  for (const char* point : {"CrusherView", "ShipView"}) {
    StandAt(point);
    const int redrawsBefore = cached.stats().stillRedraws;
    int worst = 0, castersCached = 0, castersFull = 0;
    std::vector<unsigned char> first, last;
    for (int frame = 0; frame < 300; ++frame) {
      world_->StepFrames(1);
      const bool look = frame % 25 == 24;
      full.Draw(*world_, pixels_);
      std::vector<unsigned char> expected;
      if (look) expected = view::ReadBackPixels(w, h);
      if (look && keep && frame == 299)
        view::SaveScreenshot(std::string(keep) + "/" + point + "_every_frame.png", w, h, nullptr);
      cached.Draw(*world_, pixels_);
      if (!look) continue;
      const std::vector<unsigned char> got = view::ReadBackPixels(w, h);
      if (keep && frame == 299) view::SaveScreenshot(std::string(keep) + "/" + point + "_cached.png", w, h, nullptr);
      int differ = 0;
      for (size_t p = 0; p < got.size(); p += 3)
        differ += std::abs(got[p] - expected[p]) > 1 || std::abs(got[p + 1] - expected[p + 1]) > 1 ||
                  std::abs(got[p + 2] - expected[p + 2]) > 1;
      worst = std::max(worst, differ);
      if (frame >= 150) castersCached += cached.stats().shadowDraws, castersFull += full.stats().shadowDraws;
      if (first.empty()) first = got;
      last = got;
    }
    int moved = 0;
    for (size_t p = 0; p < first.size(); p += 3) moved += first[p] != last[p] || first[p + 1] != last[p + 1];
    const int redraws = cached.stats().stillRedraws - redrawsBefore;
    std::printf(
        "%s: at worst %d of %d pixels differ; %d pixels changed over the run; still map drawn %d times; "
        "casters drawn %d cached against %d\n",
        point, worst, w * h, moved, redraws, castersCached, castersFull);
    EXPECT_LE(worst * 200, w * h) << point << ": the cached shadows changed the picture";
    EXPECT_GT(moved * 200, w * h) << point << ": nothing moved, so nothing was tested";
    // A still caster that moves or goes costs one redraw; in five seconds of a busy line a
    // handful, where drawing every frame would be 300.
    EXPECT_LE(redraws, 8) << point << ": the still map is drawn again too often";
    EXPECT_LT(castersCached * 5, castersFull * 4) << point << ": the still casters are drawn every frame";
  }
}

// Below full render scale the scene is drawn smaller and stretched over the whole window:
// each of 4 x 4 blocks of the picture keeps its colour (within what the blur of the
// stretch moves it), so nothing is left unstretched, shifted or flipped.
TEST_F(SceneLookTest, ARenderScaleStretchesTheSamePictureOverTheWindow) {
  Load(1);
  StandAt("CrusherView");
  const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
  const auto blocks = [&](float scale) {
    view::SceneRenderer renderer;
    renderer.SetRenderScale(scale);
    renderer.Draw(*world_, pixels_);
    const std::vector<unsigned char> rgb = view::ReadBackPixels(w, h);
    std::vector<double> mean(4 * 4 * 3, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          mean[static_cast<size_t>(((y * 4 / h) * 4 + x * 4 / w) * 3 + c)] +=
              rgb[static_cast<size_t>((y * w + x) * 3 + c)];
    for (double& m : mean) m /= static_cast<double>(w / 4) * (h / 4);
    return mean;
  };
  const std::vector<double> full = blocks(1.0f);
  for (float scale : {0.75f, 0.5f}) {
    const std::vector<double> scaled = blocks(scale);
    for (size_t i = 0; i < full.size(); ++i)
      EXPECT_NEAR(scaled[i], full[i], 10.0) << "scale " << scale << ", block " << i / 3 << ", channel " << i % 3;
  }
}

// From when both have walked up, through the exchange of blows and the throw onto the car,
// to a few seconds into the opponent's walk away: each fighter is drawn whole (none of its
// pixels on the picture's rim) and more than a speck.
TEST_F(SceneLookTest, BothFightersStandInTheFightScenesPicture) {
  LoadFight();
  World& w = *world_;
  GameObject* fighter = w.FindByPath("Fighter");
  GameObject* opponent = w.FindByPath("Opponent");
  ASSERT_TRUE(fighter && opponent);
  const int width = static_cast<int>(pixels_.x), height = static_cast<int>(pixels_.y);
  for (const double at : {11.0, 15.0, 20.0, 24.0, 30.0, 33.0}) {
    while (w.time().gameTime < at) w.StepFrames(1);
    const std::vector<const Renderer*> drawn = DrawnRenderers();
    for (GameObject* g : {fighter, opponent}) {
      int seen = 0, onRim = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const Renderer* r = drawn[static_cast<size_t>(y * width + x)];
          if (!r || !Below(&r->transform(), g->transform())) continue;
          ++seen;
          onRim += x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
        }
      std::printf("%.0f s: %s draws %d pixels, %d on the rim\n", at, g->name.c_str(), seen, onRim);
      EXPECT_GE(seen, 400) << g->name << " is off the picture at " << at << " s";
      EXPECT_EQ(onRim, 0) << g->name << " is cut by the frame at " << at << " s";
    }
  }
}

}  // namespace fy
