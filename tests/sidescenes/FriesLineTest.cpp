/*
 * Checks a potato dispenser, an oil volume, a fryer and a batch holder, first one by one and then
 * together as a running line. The single tests build a tiny world, move pieces in and out by
 * setting their positions, step frames, and read tags, materials, effect copies and parenting
 * afterwards. The scene tests load the whole line and sample it after every frame, stamping what
 * they see with the game clock. Once a dispenser has started, that clock runs at 1.5 times the
 * stepped time, so one frame is 0.025 game seconds; several tolerances rest on that.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "sidescenes/CollisionDetector.h"
#include "sidescenes/FriesDestroyer.h"
#include "sidescenes/Fryer.h"
#include "sidescenes/ParticleDetector.h"
#include "sidescenes/PotatoGenerator.h"
#include "sidescenes/SideSceneTest.h"

namespace fy {
namespace {

using testing::Near;

class FriesLineTest : public testing::SideSceneTest {
 protected:
  /// A raw piece of fries the way the scene makes them: a kinematic body that tests move by
  /// hand, with its mesh as first child.
  GameObject& Piece(const std::string& name, Vec3 at, const std::string& tag = "Fries") {
    // Filled inside the callback and read after Build returns, so Build has to run the callback
    // before it comes back. The world owns the piece; the returned reference is good only while
    // the piece exists.
    GameObject* made = nullptr;
    Build([&](World& w) {
      GameObject& piece = w.CreateGameObject(name);
      piece.tag = tag;
      piece.transform().SetPosition(at);
      piece.AddComponent<BoxCollider>().size = Vec3(0.08f, 0.08f, 0.4f);
      piece.AddComponent<Rigidbody>().isKinematic = true;
      piece.AddComponent<CollisionDetector>();
      GameObject& mesh = w.CreateGameObject("Mesh", &piece.transform());
      mesh.AddComponent<MeshRenderer>().SetSharedMaterial(MakeMaterial("Raw"));
      made = &piece;
    });
    return *made;
  }

  /// A trigger volume (1 m cube) at `at`.
  GameObject& Volume(const std::string& name, Vec3 at) {
    GameObject& g = Make(name);
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>().isTrigger = true;
    return g;
  }

  int RootCopiesNamed(const std::string& name) {
    int n = 0;
    // Adds 1 for each match, as the bool converts to an int. Templates kept under an inactive
    // parent are not roots, so only the copies made from them are counted.
    for (GameObject* g : world().rootObjects()) n += g->name == name && g->activeInHierarchy();
    return n;
  }
};

// The dispenser --------------------------------------------------------------------------------

TEST_F(FriesLineTest, SceneDropsItsFivePotatoesInPoolOrderAndStartsOverAtTheFirst) {
  Load(kFriesSceneIndex);
  auto* generator = world().FindObjectOfType<PotatoGenerator>();
  ASSERT_NE(generator, nullptr);
  ASSERT_EQ(generator->potatos.size(), 5u);
  // Copied before the first frame, so that later readings are compared with a fixed point.
  const Vec3 startPos = generator->startPos->position();

  // Remembers the state of the frame before. A potato may stay near the start point for several
  // frames, and only the change from away to there counts as a drop.
  std::vector<bool> wasThere(5, false);
  std::vector<int> order;
  std::vector<double> when;
  // Seven drops are one full round of the five plus two more, which shows the wrap to the first.
  // The seventh comes about 12 game seconds after the first, so the limit of 20 only ends a run in
  // which drops fail to come.
  while (order.size() < 7 && now() < 20) {
    StepFrames(1);
    for (int k = 0; k < 5; ++k) {
      GameObject& potato = *generator->potatos[static_cast<size_t>(k)];
      // The reading is taken at the end of the frame, when the potato may already have begun to
      // fall, hence 5 cm of room rather than an exact match.
      const bool there = potato.activeSelf() && glm::length(potato.transform().position() - startPos) < 0.05f;
      if (there && !wasThere[static_cast<size_t>(k)]) {
        order.push_back(k);
        when.push_back(now());
      }
      wasThere[static_cast<size_t>(k)] = there;
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
  // Times are read at frame ends, 0.025 game seconds apart, so an interval can be off by one
  // frame; 0.03 allows that and no more.
  for (size_t d = 1; d < when.size(); ++d) EXPECT_NEAR(when[d] - when[d - 1], 2.0, 0.03) << "drop " << d;
  // One line per cycle, the authored interval first.
  EXPECT_EQ(log.Count("2 PotatoGenerationSpeed2"), static_cast<int>(order.size()));
  // A dropped potato falls away from the dispenser under physics.
  RunUntil(now() + 1);
  // Potato 1 was the seventh and last drop in the order above, so it has been falling for about
  // one game second here.
  EXPECT_LT(generator->potatos[1]->transform().position().y, startPos.y - 1);
}

// The scale is still 1 after loading and changes with the first frame, so it is the running
// dispenser that sets it, not the load. It is global state and outlives the scene that set it.
TEST_F(FriesLineTest, TheDispenserSpeedsTheWholeRunUpAndTheNextSceneKeepsIt) {
  Load(kFriesSceneIndex);
  EXPECT_EQ(Time::timeScale(), 1.0f);  // nothing has started yet
  StepFrames(1);
  EXPECT_EQ(Time::timeScale(), 1.5f);
  // Goes through the scene manager as a running game would, unlike Load, and is given two frames
  // before the active index is checked.
  world().scenes().LoadScene(kTrashSceneIndex);
  StepFrames(2);
  ASSERT_EQ(world().scenes().activeIndex(), kTrashSceneIndex);
  EXPECT_EQ(Time::timeScale(), 1.5f);
  // A stepped frame is 1/60 s, so scaled game time moves on by 1.5 / 60 = 0.025 s per frame in the
  // new scene too.
  EXPECT_NEAR(world().time().deltaTime, 1.5 / 60, 1e-9);
}

// A hand-built dispenser with a pool of one potato, a sign that pulses and three hopper potatoes.
// SetUp steps no frame, so a test can still change the generator before its first cycle.
class PotatoShuffleTest : public FriesLineTest {
 protected:
  void SetUp() override {
    FriesLineTest::SetUp();
    Build([&](World& w) {
      GameObject& dispenser = w.CreateGameObject("Dispenser");
      dispenser.transform().SetPosition(Vec3(0, 3, 0));
      GameObject& start = w.CreateGameObject("Start", &dispenser.transform());
      // One unit below the dispenser at y 3, which puts the start point at y 2 in the world.
      start.transform().SetLocalPosition(Vec3(0, -1, 0));
      sign = &w.CreateGameObject("Sign");
      // Three different values, so a pulse that came back to a uniform scale or mixed up the axes
      // would be noticed.
      sign->transform().SetLocalScale(Vec3(1, 2, 3));
      spawn = &w.CreateGameObject("Spawn");
      spawn->transform().SetPosition(Vec3(-5, 1, 0));
      generator = &dispenser.AddComponent<PotatoGenerator>();
      generator->startPos = &start.transform();
      generator->potatoScaleRef = sign;
      generator->potatoSpawnPos = &spawn->transform();
      generator->PotatoGenerationSpeed = 100;  // one cycle only
      GameObject& pooled = w.CreateGameObject("Pooled");
      // Starts switched off, so finding it active later proves that the drop switched it on.
      pooled.SetActive(false);
      generator->potatos.emplace_back(pooled);
      // Each hopper potato gets its own place (x 10, 11, 12) and its own size (0.3, 0.4, 0.5), so
      // the test can tell which one was moved and whether its size survived.
      for (int k = 0; k < 3; ++k) {
        GameObject& p = w.CreateGameObject("Hopper" + std::to_string(k));
        p.transform().SetPosition(Vec3(10.0f + k, 0, 0));
        p.transform().SetLocalScale(Vec3(0.3f + 0.1f * k));
        generator->potatosForShuffle.emplace_back(p);
      }
    });
  }
  // These three point at objects the world owns; SetUp fills them, and they must not be used once
  // their object is destroyed.
  GameObject* sign = nullptr;
  GameObject* spawn = nullptr;
  PotatoGenerator* generator = nullptr;
};

// Watches a single cycle over 30 frames, half a second of stepped time. By then the pulse must
// have come and gone, because the sign's size is compared with its start value right after the
// loop.
TEST_F(PotatoShuffleTest, EachDropPutsOneHopperPotatoBackAndPulsesTheSignBackToItsSize) {
  float peak = 0;
  for (int f = 0; f < 30; ++f) {
    StepFrames(1);
    peak = std::max(peak, sign->transform().localScale().x);
  }
  // The sign rests at 1 along x, so the peak less 1 is what the pulse added. The size of a pulse
  // is not fixed, so it is held to a range from 0.35 to 0.58, with a little room for rounding.
  const float d = peak - 1;
  EXPECT_GE(d, 0.35f - 1e-4f);
  EXPECT_LE(d, 0.58f + 1e-4f);
  EXPECT_TRUE(Near(sign->transform().localScale(), Vec3(1, 2, 3), 1e-4f));

  int moved = 0;
  // Which hopper potato is put back is left open: each must be either at the spawn point or
  // exactly where it was built, and one in total may have moved.
  for (int k = 0; k < 3; ++k) {
    Transform& p = generator->potatosForShuffle[static_cast<size_t>(k)]->transform();
    EXPECT_NEAR(p.localScale().x, 0.3f + 0.1f * k, 1e-5f) << "hopper potato " << k << " keeps its size";
    if (Near(p.position(), spawn->transform().position(), 1e-4f))
      ++moved;
    else
      EXPECT_TRUE(Near(p.position(), Vec3(10.0f + k, 0, 0), 1e-4f));
  }
  EXPECT_EQ(moved, 1);
  EXPECT_TRUE(generator->potatos[0]->activeSelf());
  EXPECT_EQ(generator->i, 0);  // a pool of one starts over at once
}

TEST_F(PotatoShuffleTest, AnEmptyPoolIsReportedAndTheDispenserGoesOn) {
  // Emptied before the first frame, so even the cycle at time 0 finds nothing to drop.
  generator->potatos.clear();
  generator->PotatoGenerationSpeed = 0.5f;
  RunSeconds(1.1);  // 1.65 game seconds: cycles at 0, 0.5, 1.0 and 1.5
  // Four cycles give four reports, and the interval line below is also written four times: an
  // empty pool neither ends the cycle nor skips its log line.
  EXPECT_EQ(log.CountContaining("has no potatoes"), 4);
  EXPECT_EQ(log.Count("0.5 PotatoGenerationSpeed2"), 4);
}

// The oil ------------------------------------------------------------------------------------

struct OilCase {
  const char* name;
  const char* tag;
  // How many times the piece is put into the oil, with a full exit after each time.
  int entries;
  // Expected copies of each of the two effects. 0 also means that the piece must stay unmarked.
  int bubbles;
};

class OilTest : public FriesLineTest, public ::testing::WithParamInterface<OilCase> {};

// The mark that prevents a second bubbling sits on the piece, in its CollisionDetector, and not in
// the oil. A raw piece dipped three times thus leaves one copy of each effect, and the mark is set
// exactly in the cases that bubble.
TEST_P(OilTest, ARawPieceBubblesOnceHoweverOftenItEntersTheOil) {
  const OilCase& c = GetParam();
  GameObject* bubbles = nullptr;
  GameObject* vapour = nullptr;
  Build([&](World& w) {
    // An inactive parent keeps the two templates from playing and out of the root list, so
    // whatever is found at the root later is a copy.
    GameObject& templates = w.CreateGameObject("Templates");
    templates.SetActive(false);
    bubbles = &w.CreateGameObject("BoilingParticle", &templates.transform());
    bubbles->AddComponent<ParticleEffect>().loop = false;
    vapour = &w.CreateGameObject("particleVapour3", &templates.transform());
    vapour->AddComponent<ParticleEffect>().loop = false;
  });
  GameObject& oil = Volume("Oil", Vec3(0));
  auto& detector = oil.AddComponent<ParticleDetector>();
  detector.BoilingParticle = bubbles;
  detector.particleVapour3 = vapour;
  const Vec3 inside(0.1f, 0.2f, 0.3f);
  GameObject& piece = Piece("Piece", Vec3(0, 5, 0), c.tag);
  // Turned on purpose: a copy that took over the piece's rotation would fail the upright check
  // below.
  piece.transform().SetEulerAngles(Vec3(0, 30, 10));
  for (int e = 0; e < c.entries; ++e) {
    // Entry and exit are plain position changes. The three frames after each let physics notice
    // the change, and without the trip back to y 5 there would be no second entry.
    piece.transform().SetPosition(inside);
    StepFrames(3);
    piece.transform().SetPosition(Vec3(0, 5, 0));
    StepFrames(3);
  }
  EXPECT_EQ(RootCopiesNamed("BoilingParticle"), c.bubbles);
  EXPECT_EQ(RootCopiesNamed("particleVapour3"), c.bubbles);
  EXPECT_EQ(piece.GetComponent<CollisionDetector>()->hasCollided, c.bubbles > 0);
  for (GameObject* g : world().rootObjects()) {
    if (g->name != "BoilingParticle" && g->name != "particleVapour3") continue;
    // Made where the piece entered, then turned to point straight up.
    EXPECT_TRUE(Near(g->transform().position(), inside, 1e-4f));
    EXPECT_LT(math::Angle(g->transform().rotation(), math::Euler(-90, 0, 0)), 0.01f);
    EXPECT_TRUE(g->GetComponent<ParticleEffect>()->isPlaying());
  }
  EXPECT_EQ(log.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, OilTest,
                         ::testing::Values(OilCase{"RawOnce", "Fries", 1, 1}, OilCase{"RawTwice", "Fries", 2, 1},
                                           OilCase{"RawThrice", "Fries", 3, 1},
                                           OilCase{"AlreadyFried", "FriedFries", 2, 0},
                                           OilCase{"NotFries", "Untagged", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fryer ----------------------------------------------------------------------------------

TEST_F(FriesLineTest, TheFryerBrownsAndShakesARawPieceOnceAndRetagsIt) {
  GameObject& fryer = Volume("Fryer", Vec3(0));
  auto fried = MakeMaterial("Fried", Color{0.8f, 0.5f, 0.1f, 1});
  fryer.AddComponent<Fryer>().friedPotatoMaterial = fried;
  GameObject& raw = Piece("Raw", Vec3(0, 5, 0));
  // Goes into the same volume without the tag, which shows that the fryer chooses by tag and not
  // by touch.
  GameObject& other = Piece("Other", Vec3(3, 5, 0), "Untagged");
  Transform& mesh = *raw.transform().GetChild(0);

  // Both fit into the 1 m cube, which reaches 0.5 from its centre, and are far enough apart not to
  // overlap each other.
  raw.transform().SetPosition(Vec3(0.2f, 0, 0));
  other.transform().SetPosition(Vec3(-0.2f, 0, 0));
  StepFrames(2);
  EXPECT_EQ(raw.tag, "FriedFries");
  EXPECT_EQ(mesh.gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), fried);
  EXPECT_EQ(other.tag, "Untagged");
  EXPECT_NE(other.transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), fried);

  // The mesh trembles inside its piece for 3 s, then rests where it was.
  float wobble = 0;
  // 60 frames are the first of the three seconds of shaking; the largest offset seen in that time
  // is kept.
  for (int f = 0; f < 60; ++f) {
    StepFrames(1);
    wobble = std::max(wobble, glm::length(mesh.localPosition()));
  }
  EXPECT_GT(wobble, 0.0f);
  // Each axis may stray by 0.0015, so the longest offset is the diagonal of that cube: 0.0015
  // times the square root of 3, about 0.0026. The last term covers rounding.
  EXPECT_LE(wobble, 0.0015f * 1.7321f + 1e-6f);
  RunSeconds(2.1);
  // Compared exactly: the mesh must be put back on its rest position, not merely end up close to
  // it.
  EXPECT_EQ(mesh.localPosition(), Vec3(0));

  // Out and in again: a fried piece is left alone (no second shake).
  raw.transform().SetPosition(Vec3(0, 5, 0));
  StepFrames(2);
  raw.transform().SetPosition(Vec3(0.2f, 0, 0));
  // Five frames inside are enough to see a second shake, which would have moved the mesh off zero
  // by now.
  StepFrames(5);
  EXPECT_EQ(mesh.localPosition(), Vec3(0));
}

// The batch holder ---------------------------------------------------------------------------

struct HolderCase {
  const char* name;
  // One entry per child, true when that child starts active. An empty list builds a holder without
  // children.
  std::vector<bool> activeChildren;
  // False means that the holder must outlive its first second and go only after its last piece is
  // switched off.
  bool destroyedAfterOneSecond;
};

class FriesHolderTest : public FriesLineTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(FriesHolderTest, AHolderGoesOneSecondAfterStartOnceNoPieceIsActive) {
  const HolderCase& c = GetParam();
  GameObject* holder = nullptr;
  Build([&](World& w) {
    holder = &w.CreateGameObject("Batch");
    holder->AddComponent<FriesDestroyer>();
    for (size_t k = 0; k < c.activeChildren.size(); ++k)
      w.CreateGameObject("Piece" + std::to_string(k), &holder->transform()).SetActive(c.activeChildren[k]);
  });
  // Turns empty when the holder is destroyed, which the raw pointer cannot show; from here on the
  // test goes through this reference.
  Ref<GameObject> ref(holder);
  RunSeconds(0.95);
  ASSERT_TRUE(ref) << "never before its watch starts";
  // Inactive children are collected as well: {false, true, false} must give 3.
  EXPECT_EQ(ref->GetComponent<FriesDestroyer>()->childObjects.size(), c.activeChildren.size());
  // Together with the run above this brackets the one-second mark, from 0.95 s to 1.05 s.
  RunSeconds(0.1);
  EXPECT_EQ(!ref, c.destroyedAfterOneSecond);
  // The remaining steps go through the reference, so a case whose holder is gone has to end here.
  if (!ref) return;

  RunSeconds(3);
  ASSERT_TRUE(ref) << "a holder with an active piece stays";
  // The last active piece goes: the holder follows at the end of the next frame.
  for (Transform* child : ref->transform().children()) child->gameObject().SetActive(false);
  StepFrames(1);
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Batches, FriesHolderTest,
                         ::testing::Values(HolderCase{"AllInactive", {false, false, false}, true},
                                           HolderCase{"NoPieces", {}, true},
                                           HolderCase{"OneActive", {false, true, false}, false},
                                           HolderCase{"AllActive", {true, true}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriesLineTest, APieceDestroyedByOthersCountsAsGone) {
  GameObject* holder = nullptr;
  GameObject* piece = nullptr;
  Build([&](World& w) {
    holder = &w.CreateGameObject("Batch");
    holder->AddComponent<FriesDestroyer>();
    piece = &w.CreateGameObject("Piece", &holder->transform());
  });
  Ref<GameObject> ref(holder);
  // The piece is active when it is destroyed and is never switched off, so its destruction alone
  // must let the holder go.
  world().Destroy(*piece);
  RunSeconds(1.05);
  EXPECT_FALSE(ref);
}

// The running line ---------------------------------------------------------------------------

TEST_F(FriesLineTest, InTheSceneEveryPieceBubblesOnceIsFriedAndEveryBatchClearsItself) {
  Load(kFriesSceneIndex);
  std::vector<Ref<Object>> keep;  // keeps the identities of what was seen unique
  // Keyed by token address. Inserting reports true only on first sight, so an effect that stays in
  // the world for many frames is counted once.
  std::set<const LifeToken*> bubbles, vapours;
  struct PieceSeen {
    // Empty until the piece is first seen, which is how the loop below recognises a new entry.
    Ref<CollisionDetector> marker;
    bool bubbled = false;
    bool fried = false;
  };
  std::map<const LifeToken*, PieceSeen> pieces;
  struct HolderSeen {
    Ref<GameObject> holder;
    // Game time at the end of the frame in which the holder was first seen active, so it can lag
    // the real start by up to a frame.
    double born = 0;
    double lastSeenActive = -1;  // last frame end with an active piece
    // Stays at -1 while the holder lives, and still is -1 after the loop for a batch that was
    // under way at the cut-off.
    double gone = -1;
  };
  std::map<const LifeToken*, HolderSeen> holders;

  while (now() < 60) {
    StepFrames(1);
    for (GameObject* g : world().rootObjects()) {
      const LifeToken* id = g->lifeToken();
      if (g->name == "BoilingParticle" && bubbles.insert(id).second) keep.emplace_back(g);
      if (g->name == "particleVapour3" && vapours.insert(id).second) keep.emplace_back(g);
      if (g->name == "FriesBatch" && g->activeInHierarchy() && !holders.count(id)) {
        holders[id] = {Ref<GameObject>(g), now()};
        keep.emplace_back(g);
      }
    }
    // Inactive pieces are asked for too, since a piece that has been switched off must still be
    // read.
    for (auto* marker : world().FindObjectsOfType<CollisionDetector>(true)) {
      // It is the parent that is tested, so a switched-off piece in a live batch still passes.
      // This relies on every piece having a parent.
      if (!marker->gameObject().transform().parent()->gameObject().activeInHierarchy()) continue;  // the template
      PieceSeen& seen = pieces[marker->lifeToken()];
      if (!seen.marker) {
        seen.marker = marker;
        keep.emplace_back(marker);
      }
      // The mark is copied anew each frame, so the final value counts and a mark that was cleared
      // again would fail. The fried flag below is kept once it has been seen.
      seen.bubbled = marker->hasCollided;
      seen.fried = seen.fried || marker->gameObject().tag == "FriedFries";
    }
    for (auto& [id, h] : holders) {
      if (h.gone >= 0) continue;
      // First frame end without the holder: note the time, and skip it from the next frame on.
      if (!h.holder) {
        h.gone = now();
        continue;
      }
      bool anyActive = false;
      for (Transform* c : h.holder->transform().children()) anyActive = anyActive || c->gameObject().activeSelf();
      // A young batch may have no active piece yet, because the holder does not look before 1 s.
      // The extra 0.05 s covers frame steps.
      EXPECT_TRUE(anyActive || now() - h.born < 1.05) << "a holder without active pieces lingers";
      if (anyActive) h.lastSeenActive = now();
    }
  }

  // 60 seconds at one batch every 3 would give about 20; asking for 15 leaves room for a late
  // start while ruling out a stalled line.
  ASSERT_GE(holders.size(), 15u);  // a batch every 3 game seconds
  int finished = 0;
  for (auto& [id, h] : holders) {
    if (h.gone < 0) continue;
    ++finished;
    EXPECT_GE(h.gone - h.born, 1.0) << "a holder watches its pieces only from 1 s after its start";
    EXPECT_GT(h.lastSeenActive, h.born) << "its pieces lay in the basket before they went";
    // The last sighting and the disappearance are one frame apart at best, 0.025 game seconds, and
    // 0.03 permits no second frame.
    EXPECT_LE(h.gone - h.lastSeenActive, 0.03) << "a holder goes in the frame its last piece goes";
  }
  // At most one batch may still be on its way when the run stops.
  EXPECT_GE(finished, static_cast<int>(holders.size()) - 1);

  int bubbled = 0;
  for (auto& [id, p] : pieces) {
    EXPECT_TRUE(p.bubbled) << "every piece meets the oil raw";
    EXPECT_TRUE(p.fried) << "every piece passes the fryer";
    bubbled += p.bubbled;
  }
  // Six pieces per batch, counted over finished and unfinished batches alike.
  EXPECT_EQ(pieces.size(), holders.size() * 6);
  // One copy of each effect per marked piece: more copies would mean a piece bubbled twice, fewer
  // that a mark was set without an effect.
  EXPECT_EQ(static_cast<int>(bubbles.size()), bubbled);
  EXPECT_EQ(static_cast<int>(vapours.size()), bubbled);
}

}  // namespace
}  // namespace fy
