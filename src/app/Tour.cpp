#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "interaction/SwipeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "view/ContactSheet.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace fy::app {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpFrames = 1200;  // 20 s: trucks on their way, lines working, ships sailing
constexpr int kSettleFrames = 3;     // drawn frames before each picture (wheels, belts, smoke)

struct Stop {
  const char* file;
  const char* viewPoint;  // under "CameraViewPoints"; null for a side scene
  int scene;
};

const Stop kStops[] = {
    {"yard.png", "CrusherView", kMainSceneIndex},
    {"factory.png", "FactoryView", kMainSceneIndex},
    {"powerhouse.png", "PowerHouseView", kMainSceneIndex},
    {"dock.png", "ShipView", kMainSceneIndex},
    {"hangar.png", "PlaneView", kMainSceneIndex},
    {"fries.png", nullptr, kFriesSceneIndex},
    {"fight.png", nullptr, kFightSceneIndex},
    {"trash.png", nullptr, kTrashSceneIndex},
};

// Puts the camera rig over a viewing point at once and tells the pan to stay there.
bool StandAt(World& world, const char* viewPoint) {
  GameObject* rig = world.FindByPath("CameraRig");
  GameObject* point = world.FindByPath(std::string("CameraViewPoints/") + viewPoint);
  if (!rig || !point) return false;
  const Vec3 p = point->transform().position();
  const Vec3 at(p.x, rig->transform().position().y, p.z);
  rig->transform().SetPosition(at);
  if (auto* swipe = rig->GetComponent<SwipeMovement>()) swipe->targetCameraPosition = at;
  return true;
}

// The earlier tour's folder, checked before the tour spends its minutes: it must exist and
// must not be the tour's own folder, whose pictures the tour writes over. Empty when fine.
std::string BeforeProblem(const Options& options) {
  namespace fs = std::filesystem;
  if (options.beforeDir.empty()) return "";
  std::error_code ec;
  if (!fs::is_directory(options.beforeDir, ec))
    return "no folder of an earlier tour at --before '" + options.beforeDir + "'";
  if (fs::equivalent(options.beforeDir, options.tourDir, ec))
    return "--before '" + options.beforeDir + "' is the --tour folder itself: the tour would write over its pictures";
  return "";
}

// The before/after sheet of the stops' pictures beside those of the earlier tour.
bool WriteBeforeAfter(const Options& options, std::string* problem) {
  namespace fs = std::filesystem;
  std::vector<view::PicturePair> pairs;
  for (const Stop& stop : kStops) {
    const std::string name = fs::path(stop.file).stem().string();
    const fs::path before = fs::path(options.beforeDir) / stop.file;
    std::error_code ec;
    if (!fs::exists(before, ec))
      std::printf("tour: no %s in %s; its place is left empty\n", stop.file, options.beforeDir.c_str());
    pairs.push_back({name, before.string(), (fs::path(options.tourDir) / stop.file).string()});
  }
  const std::string sheet = (fs::path(options.tourDir) / "before_after.png").string();
  if (!view::WriteBeforeAfterSheet(pairs, 2, 200, sheet, problem)) return false;
  std::printf("tour: %s\n", sheet.c_str());
  return true;
}

}  // namespace

int RunTour(const Options& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(options.tourDir, ec);
  if (ec || !fs::is_directory(options.tourDir)) {
    std::fprintf(stderr, "forgeyard: cannot make the tour folder '%s'\n", options.tourDir.c_str());
    return 2;
  }
  if (const std::string why = BeforeProblem(options); !why.empty()) {
    std::fprintf(stderr, "forgeyard: %s\n", why.c_str());
    return 2;
  }
  view::WindowOptions wo;
  wo.width = 1080;
  wo.height = 1920;
  std::string problem;
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
  if (!window) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  // A save of the tour's own, opened with everything bought: the player's is never touched.
  const std::string save =
      options.savePath.empty() ? (fs::path(options.tourDir) / "tour_save.db").string() : options.savePath;
  fs::remove(save, ec);
  WorldOptions world;
  world.seed = options.seed;
  world.savePath = save;
  world.screenSize = view::UiScreenFor(window->drawableSize());
  // The pictures show what the window shows, the look-only parts included.
  world.shownInWindow = true;
  World w(std::move(world));
  for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
  w.store().SetInt("UnlockedCrushers", 6);
  RegisterGameScenes(w.scenes());

  std::vector<std::string> pictures;
  int loaded = -1;
  for (const Stop& stop : kStops) {
    if (stop.scene != loaded) {
      w.LoadSceneNow(stop.scene);
      loaded = stop.scene;
      w.StepFrames(kWarmUpFrames);
    }
    if (stop.viewPoint && !StandAt(w, stop.viewPoint)) {
      std::fprintf(stderr, "forgeyard: the main scene has no viewing point '%s'\n", stop.viewPoint);
      return 1;
    }
    view::RunOptions run;
    run.frames = kSettleFrames;
    run.fixedDelta = kFrame;
    run.uncapped = true;
    run.screenshotPath = (fs::path(options.tourDir) / stop.file).string();
    if (!window->Run(w, run, &problem)) {
      std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
      return 1;
    }
    pictures.push_back(run.screenshotPath);
    std::printf("tour: %s\n", run.screenshotPath.c_str());
  }
  const std::string sheet = (fs::path(options.tourDir) / "contact_sheet.png").string();
  if (!view::WriteContactSheet(pictures, 4, 200, sheet, &problem)) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  std::printf("tour: %s\n", sheet.c_str());
  if (!options.beforeDir.empty() && !WriteBeforeAfter(options, &problem)) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}

}  // namespace fy::app
