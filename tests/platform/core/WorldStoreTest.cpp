#include <fstream>
#include <sstream>
#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// Writes a multi-key "save" in one Update, the way a purchase stores coins and a level.
class Saver : public Behaviour<Saver> {
 public:
  int frameToWrite = -1;
  void Update() override {
    if (static_cast<int>(world().time().frameCount) != frameToWrite) return;
    auto& s = World::current().store();
    s.SetInt("Coin", 100);
    s.SetInt("CoinLevel", 2);
    commitsDuringFrame = s.commitCount();
  }
  uint64_t commitsDuringFrame = 0;
};

class WorldStoreTest : public testing::WorldTest {
 protected:
  std::string SavePath() { return dir.path() + "/save.db"; }
  WorldOptions OnDisk() {
    WorldOptions o;
    o.savePath = SavePath();
    return o;
  }
  testing::TempDir dir;
};

TEST_F(WorldStoreTest, FrameChangesCommitTogetherAtTheEndOfTheFrame) {
  MakeWorld(OnDisk());
  auto& saver = Make("saver").AddComponent<Saver>();
  saver.frameToWrite = 3;
  StepFrames(2);
  const uint64_t before = world().store().commitCount();
  StepFrames(1);
  EXPECT_EQ(saver.commitsDuringFrame, before);  // nothing written inside the frame
  EXPECT_EQ(world().store().commitCount(), before + 1);
  // A second world on the same file sees both keys: one transaction, already on disk.
  auto reader = KeyValueStore::OpenToRead(SavePath());
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->GetInt("Coin"), 100);
  EXPECT_EQ(reader->GetInt("CoinLevel"), 2);
}

TEST_F(WorldStoreTest, SceneLoadAndTeardownFlushPendingWrites) {
  MakeWorld(OnDisk());
  world().scenes().Register(0, "zero", [](World&) {});
  StepFrames(1);  // the first commit of a session is never held back
  world().store().SetInt("a", 1);
  StepFrames(1);  // within 0.25 s of the last commit: held back
  world().store().SetInt("b", 2);
  world().scenes().LoadScene(0);
  StepFrames(1);  // the load forces the commit
  {
    auto reader = KeyValueStore::OpenToRead(SavePath());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetInt("b"), 2);
  }
  world().store().SetInt("c", 3);
  MakeWorld();  // tearing the world down flushes
  auto reader = KeyValueStore::Open(SavePath());
  EXPECT_EQ(reader->GetInt("c"), 3);
}

TEST_F(WorldStoreTest, AnalyticsLinesGoBesideTheSave) {
  MakeWorld(OnDisk());
  RunSeconds(1.5);
  world().analytics().ProgressionEvent(4, "RobotWorld", "Robots unlocked2");
  world().analytics().ProgressionEvent(9, "Crusher", "say \"hi\"");
  MakeWorld();
  std::ifstream in(dir.path() + "/analytics.jsonl");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "{\"t\": 1.500, \"status\": 4, \"area\": \"RobotWorld\", \"step\": \"Robots unlocked2\"}\n"
            "{\"t\": 1.500, \"status\": 9, \"area\": \"Crusher\", \"step\": \"say \\\"hi\\\"\"}\n");
}

TEST_F(WorldStoreTest, TrackingRequestIsAnsweredAtOnce) {
  bool answered = false;
  world().analytics().RequestTrackingAuthorization([&](bool) { answered = true; });
  EXPECT_TRUE(answered);
  auto& sink = static_cast<MemoryAnalyticsSink&>(world().analytics().sink());
  world().analytics().ProgressionEvent(6, "ShipWorld", "ShipArea unlocked");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].status, 6);
}

}  // namespace
}  // namespace fy
