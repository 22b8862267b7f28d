// The window's floating earnings: a vehicle's pay rises from where the vehicle stands on the
// screen, and from under the coin counter when nobody can see the vehicle pay.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CoinFloaters.h"
#include "core/CoinsManager.h"
#include "core/CoreSceneTest.h"
#include "core/LinePayout.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "view/GameWindow.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

class CoinFloatersTest : public testing::CoreSceneTest {
 protected:
  void SetUp() override {
    WorldOptions o;
    o.shownInWindow = true;
    o.screenSize = Vec2(1080, 1920);  // what a 540 x 960 window makes it
    MakeWorld(std::move(o));
    BuildCore();
    floaters = world().FindObjectOfType<CoinFloaters>();
    ASSERT_NE(floaters, nullptr);
    floaters->rise = 0;  // each number stays where it was spawned
  }
  /// A vehicle standing where the main camera shows `screen` (pixels, z = depth in front).
  GameObject& VehicleAt(Vec3 screen, const std::string& name = "Car") {
    GameObject& car = Make(name);
    car.transform().SetPosition(Camera::main()->ScreenToWorldPoint(screen));
    return car;
  }
  struct Floating {
    Vec2 at;
    std::string text;
  };
  std::vector<Floating> Floaters() {
    std::vector<Floating> out;
    for (GameObject* obj : world().objects())
      if (obj->name == "Floater" && obj->activeInHierarchy())
        out.push_back({RectTransform::Of(*obj).anchoredPosition(), obj->GetComponentInChildren<Text>()->text});
    return out;
  }
  Rect CounterRect() { return RectTransform::ScreenRectOf(scene.coinsText->gameObject()); }
  bool UnderTheCounter(Vec2 at) {
    const Rect c = CounterRect();
    return std::abs(at.x - c.center().x) < 1 && at.y < c.min.y && at.y > c.min.y - 120;
  }

  CoinFloaters* floaters = nullptr;
  const LinePayout payout{"Line: ", "", "", ""};
};

struct SeenCase {
  const char* where;
  Vec3 screen;  // where the vehicle stands on the 1080 x 1920 screen, and how deep
  bool seen;
};

class CoinFloatersSeenTest : public CoinFloatersTest, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(CoinFloatersSeenTest, PayFloatsFromTheVehicleOnlyWhereItIsSeen) {
  const SeenCase c = GetParam();
  GameObject& car = VehicleAt(c.screen);
  const Vec3 projected = Camera::main()->WorldToScreenPoint(car.transform().position());
  payout.PayAmount(world(), 300, &car, nullptr);
  StepFrames(1);
  const std::vector<Floating> shown = Floaters();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "+300");
  if (c.seen) {
    EXPECT_NEAR(shown[0].at.x, projected.x, 0.01f);
    EXPECT_NEAR(shown[0].at.y, projected.y, 0.01f);
  } else {
    EXPECT_TRUE(UnderTheCounter(shown[0].at)) << "at (" << shown[0].at.x << ", " << shown[0].at.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Places, CoinFloatersSeenTest,
                         ::testing::Values(SeenCase{"mid-screen", {540, 750, 12}, true},
                                           SeenCase{"right edge", {1079.5f, 750, 12}, true},
                                           SeenCase{"past the right edge", {1081, 750, 12}, false},
                                           SeenCase{"bottom edge", {300, 0.5f, 12}, true},
                                           SeenCase{"past the bottom edge", {300, -1, 12}, false},
                                           SeenCase{"behind the camera", {540, 960, -12}, false}),
                         [](const auto& info) {
                           std::string name = info.param.where;
                           for (char& ch : name)
                             if (ch == ' ' || ch == '-') ch = '_';
                           return name;
                         });

// Two vehicles and a stack that pay in one frame, and a purchase in the same frame: each
// vehicle's own pay floats from it, and what is left of the change (the stack's pay less the
// purchase) where a change without a vehicle floats, here from the pointer that bought.
TEST_F(CoinFloatersTest, EachPaymentOfAFrameFloatsFromItsOwnPlace) {
  GameObject& car = VehicleAt(Vec3(220, 600, 10), "Car");
  GameObject& ship = VehicleAt(Vec3(820, 1050, 20), "Ship");
  const Vec3 carAt = Camera::main()->WorldToScreenPoint(car.transform().position());
  const Vec3 shipAt = Camera::main()->WorldToScreenPoint(ship.transform().position());
  payout.PayAmount(world(), 400, &car, nullptr);
  payout.PayAmount(world(), 200, &ship, nullptr);
  payout.PayAmount(world(), 100, nullptr, &car);  // a stack's pay names no vehicle
  world().input().FeedPointerMove(Vec2(300, 300));
  scene.coinsManager->DecreaseCoins(150);
  StepFrames(1);
  const std::vector<Floating> shown = Floaters();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "+400");
  EXPECT_NEAR(shown[0].at.x, carAt.x, 0.01f);
  EXPECT_NEAR(shown[0].at.y, carAt.y, 0.01f);
  EXPECT_EQ(shown[1].text, "+200");
  EXPECT_NEAR(shown[1].at.x, shipAt.x, 0.01f);
  EXPECT_NEAR(shown[1].at.y, shipAt.y, 0.01f);
  EXPECT_EQ(shown[2].text, "-50") << "the stack's 100 less the 150 spent";
  EXPECT_NEAR(shown[2].at.x, 300, 0.01f);
  EXPECT_NEAR(shown[2].at.y, 300, 0.01f);
  StepFrames(1);
  EXPECT_EQ(Floaters().size(), 3u) << "nothing told twice";
}

// Pay that credits nothing floats nothing; with no camera to place a vehicle on the screen its
// pay floats under the counter; and floaters that start after a pay was told find it already
// in their starting balance.
TEST_F(CoinFloatersTest, OnlyPayCreditedAfterTheStartFloatsAndWithoutACameraUnderTheCounter) {
  GameObject& car = VehicleAt(Vec3(540, 750, 12));
  payout.PayAmount(world(), 0, &car, nullptr);
  StepFrames(1);
  EXPECT_TRUE(Floaters().empty()) << "a pay of nothing floated " << Floaters()[0].text;

  GameObject& late = Make("LateFloaters", floaters->transform().parent());
  late.AddComponent<RectTransform>();
  late.AddComponent<CoinFloaters>();
  payout.PayAmount(world(), 300, &car, nullptr);
  StepFrames(1);
  ASSERT_EQ(Floaters().size(), 1u) << "the late floaters floated a pay from before they started";
  late.SetActive(false);

  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  camera->SetEnabled(false);
  payout.PayAmount(world(), 200, &car, nullptr);
  StepFrames(1);
  camera->SetEnabled(true);
  const std::vector<Floating> shown = Floaters();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "+200");
  EXPECT_TRUE(UnderTheCounter(shown[1].at)) << "at (" << shown[1].at.x << ", " << shown[1].at.y << ")";
}

// In a real window (SDL's offscreen driver): the number is drawn where the car stands, and
// nothing is drawn under the counter.
TEST_F(CoinFloatersTest, TheNumberIsDrawnAtTheCar) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string problem;
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(view::WindowOptions{}, &problem);
  if (!window) GTEST_SKIP() << "this machine gives no GL context: " << problem;
  GameObject& car = VehicleAt(Vec3(700, 800, 12));
  const Vec3 carAt = Camera::main()->WorldToScreenPoint(car.transform().position());
  payout.PayAmount(world(), 300, &car, nullptr);
  const fs::path shot = fs::path(::testing::TempDir()) / ("forgeyard_floater_" + std::to_string(getpid()) + ".png");
  view::RunOptions run;
  run.frames = 3;
  run.screenshotPath = shot.string();
  ASSERT_TRUE(window->Run(world(), run, &problem)) << problem;
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb(stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
  fs::remove(shot);
  ASSERT_TRUE(rgb);
  // Pixels of the number's yellow in a box around a screen point (1080 x 1920, bottom left).
  const float perUnit = static_cast<float>(w) / 1080;
  const auto yellowAround = [&](Vec2 at, Vec2 half) {
    int n = 0;
    for (int y = static_cast<int>((1920 - at.y - half.y) * perUnit); y < (1920 - at.y + half.y) * perUnit; ++y)
      for (int x = static_cast<int>((at.x - half.x) * perUnit); x < (at.x + half.x) * perUnit; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const unsigned char* p = rgb.get() + (y * w + x) * 3;
        n += p[0] > 200 && p[1] > 170 && p[1] < 245 && p[2] < 120;
      }
    return n;
  };
  EXPECT_GT(yellowAround(Vec2(carAt.x, carAt.y), Vec2(90, 37)), 20) << "no number at the car";
  const Rect counter = CounterRect();
  EXPECT_EQ(yellowAround(Vec2(counter.center().x, counter.min.y - 40), Vec2(90, 37)), 0)
      << "a number under the counter";
}

}  // namespace
}  // namespace fy
