// The fries line: a potato dispenser drops potatoes down a ramp into a bin, while batches of
// fries fall from a chute through hot oil into a fryer basket.
#include <memory>
#include <string>
#include <vector>

#include "content/SideSceneKit.h"
#include "content/SideScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "sidescenes/CollisionDetector.h"
#include "sidescenes/FriesBasket.h"
#include "sidescenes/FriesDestroyer.h"
#include "sidescenes/Fryer.h"
#include "sidescenes/ParticleDetector.h"
#include "sidescenes/PotatoGenerator.h"
#include "sidescenes/SideSceneCues.h"
#include "sidescenes/SideSceneLifetime.h"

namespace fy {

namespace {

using kit::Node;
using kit::Shape;
using kit::WithModel;
using sidescenekit::StaticBox;

// Authored numbers of the scene (metres, seconds, kilograms).
struct FriesLineSettings {
  int potatoCount = 5;
  float potatoGenerationSpeed = 2.0f;  // game seconds between drops
  float potatoDiameter = 0.3f;
  float potatoMass = 0.2f;
  Vec3 dispenser{-6, 3, 0};
  Vec3 hopper{-8, 0, 0};
  // Turning the 4 m ramp by -15 lifts its -x end to about 1.12 and lowers its +x end to about
  // 0.08, so the drop point at x -6 lies over the high part.
  float rampTilt = -15;  // degrees about z: the ramp falls toward +x
  int piecesPerBatch = 6;
  float batchEvery = 3.0f;  // game seconds between two batches of fries
  float firstBatchAt = 0.5f;
  Vec3 pieceSize{0.08f, 0.08f, 0.4f};
  float pieceMass = 0.02f;
  Vec3 vat{3, 0, 0};
  float chuteHeight = 2.6f;
  float basketDelay = 1.5f;  // game seconds a piece lies in the basket
  float bubblesLifetime = 2.0f;
  float vapourLifetime = 3.0f;
};

// Made once per build and passed on as shared pointers, so a material can outlive this struct,
// which is a local of BuildFriesScene.
struct Palette {
  std::shared_ptr<Material> ground = MakeMaterial("Floor", Color{0.35f, 0.35f, 0.38f, 1});
  std::shared_ptr<Material> steel = MakeMaterial("Steel", Color{0.62f, 0.63f, 0.68f, 1});
  std::shared_ptr<Material> potato = MakeMaterial("Potato", Color{0.62f, 0.46f, 0.26f, 1});
  std::shared_ptr<Material> sign = MakeMaterial("PotatoSign", Color{0.85f, 0.62f, 0.3f, 1});
  std::shared_ptr<Material> rawFries = MakeMaterial("RawFries", Color{0.98f, 0.92f, 0.6f, 1});
  std::shared_ptr<Material> friedFries = MakeMaterial("FriedFries", Color{0.86f, 0.56f, 0.16f, 1});
  std::shared_ptr<Material> oil = MakeMaterial("Oil", Color{0.92f, 0.74f, 0.18f, 0.6f});
};

// Serves both the dispenser's pool and the hopper pile, so a change of mass or drag here reaches
// both. The potato has no parent, and its scale is the diameter itself, 0.3 on each axis.
GameObject& Potato(World& w, const FriesLineSettings& s, const Palette& p, std::string name, Vec3 at) {
  GameObject& g = WithModel(
      Shape(w, std::move(name), nullptr, PrimitiveShape::Sphere, at, Vec3(s.potatoDiameter), p.potato), "potato");
  g.AddComponent<SphereCollider>();
  auto& body = g.AddComponent<Rigidbody>();
  body.mass = s.potatoMass;
  body.drag = 0.2f;
  body.angularDrag = 0.6f;  // potatoes roll to a stop instead of rolling on for ever
  return g;
}

// Builds a one-shot effect as a template under the inactive root. Rate times duration gives the
// particle count: 40 for the bubbles (40 x 1) and 30 for the vapour (20 x 1.5).
GameObject& Effect(World& w, std::string name, Transform& templates, Color color, float duration, float lifetime,
                   float size, float rate) {
  GameObject& g = Node(w, std::move(name), &templates, Vec3(0));
  auto& fx = g.AddComponent<ParticleEffect>();
  fx.loop = false;
  fx.duration = duration;
  // The last particle leaves at the end of duration and lives 0.8 of it more, so an effect spans
  // 1.8 durations: 1.8 seconds for the bubbles and 2.7 for the vapour, within their lifetimes of 2
  // and 3.
  fx.startLifetime = duration * 0.8f;
  fx.startColor = color;
  fx.startSize = size;
  fx.startSpeed = 0.6f;
  fx.emissionRate = rate;
  g.AddComponent<SideSceneLifetime>().seconds = lifetime;
  return g;
}

// A batch is one parent with loose pieces: each piece has its own body and collider and falls by
// itself, while FriesDestroyer sits on the parent they share.
GameObject& FriesBatch(World& w, const FriesLineSettings& s, const Palette& p, Transform& templates) {
  GameObject& batch = Node(w, "FriesBatch", &templates, Vec3(0));
  batch.AddComponent<FriesDestroyer>();
  for (int k = 0; k < s.piecesPerBatch; ++k) {
    // Centres the row on the parent: with 6 pieces x runs from -0.375 (k = 0) to 0.375 (k = 5),
    // which fits the vat's inner width of 1.6.
    const float x = (static_cast<float>(k) - 0.5f * static_cast<float>(s.piecesPerBatch - 1)) * 0.15f;
    const Vec3 at(x, 0.05f * static_cast<float>(k % 2), 0);
    GameObject& piece =
        Node(w, "Piece" + std::to_string(k), &batch.transform(), at, Vec3(0, static_cast<float>(k % 3 - 1) * 8.0f, 0));
    piece.tag = "Fries";
    // The piece itself stays unscaled. Its size goes into the collider here and into the scale of
    // the Mesh child below, and the two must stay equal or fries would collide where nothing is
    // seen.
    piece.AddComponent<BoxCollider>().size = s.pieceSize;
    piece.AddComponent<Rigidbody>().mass = s.pieceMass;
    piece.AddComponent<CollisionDetector>();
    WithModel(Shape(w, "Mesh", &piece.transform(), PrimitiveShape::Cube, Vec3(0), s.pieceSize, p.rawFries),
              "fries_piece");
  }
  return batch;
}

// The fast-food kitchen round the line, for the eye only: tiled floor to the horizon, tiled
// walls behind, the counter with its menu over it, a hood over a second fryer, a fridge.
void Kitchen(World& w, const Palette& p) {
  sidescenekit::FarGround(w, "Tiles", Vec3(0), 0, Color{0.72f, 0.7f, 0.64f, 1});
  auto tile = MakeMaterial("WallTiles", Color{0.93f, 0.92f, 0.88f, 1});
  auto band = MakeMaterial("WallBand", Color{0.8f, 0.2f, 0.15f, 1});
  GameObject& kitchen = Node(w, "Kitchen", nullptr, Vec3(0));
  Transform* t = &kitchen.transform();
  // The walls are 1 thick, so their centres sit 0.5 behind these faces: z 9.5 for the back, x
  // -16.5 for the side.
  constexpr float kBack = 9, kSide = -16, kHeight = 16;  // the walls' faces, and how high they go
  Shape(w, "BackWall", t, PrimitiveShape::Cube, Vec3(0, 0.5f * kHeight, kBack + 0.5f), Vec3(80, kHeight, 1), tile);
  Shape(w, "SideWall", t, PrimitiveShape::Cube, Vec3(kSide - 0.5f, 0.5f * kHeight, -20), Vec3(1, kHeight, 60), tile);
  // The bands are 0.04 thick and centred 0.02 in front of the wall, here z 8.96 to 9. The visible
  // face stands clear of the wall, as two surfaces in one plane would flicker.
  Shape(w, "BackBand", t, PrimitiveShape::Cube, Vec3(0, 2.4f, kBack - 0.02f), Vec3(80, 0.5f, 0.04f), band);
  Shape(w, "SideBand", t, PrimitiveShape::Cube, Vec3(kSide + 0.02f, 2.4f, -20), Vec3(0.04f, 0.5f, 60), band);
  for (int k = 0; k < 3; ++k) {
    const float x = -9 + 6.2f * static_cast<float>(k);
    WithModel(Shape(w, "Counter" + std::to_string(k), t, PrimitiveShape::Cube, Vec3(x, 0.55f, kBack - 1.4f),
                    Vec3(6, 1.1f, 1.2f), p.steel, Vec3(0, 180, 0)),
              "food_counter");
    WithModel(Shape(w, "Menu" + std::to_string(k), t, PrimitiveShape::Cube, Vec3(x, 5.2f, kBack - 0.1f),
                    Vec3(5, 2, 0.15f), p.steel, Vec3(0, 180, 0)),
              "menu_board");
  }
  WithModel(Shape(w, "SecondFryer", t, PrimitiveShape::Cube, Vec3(9, 0.5f, kBack - 1.6f), Vec3(2.4f, 1, 1.6f), p.steel),
            "fryer");
  WithModel(Shape(w, "Hood", t, PrimitiveShape::Cube, Vec3(9, 3.6f, kBack - 1.2f), Vec3(3, 1.2f, 1.6f), p.steel,
                  Vec3(0, 180, 0)),
            "kitchen_hood");
  Shape(w, "Fridge", t, PrimitiveShape::Cube, Vec3(kSide + 1, 1.3f, 3), Vec3(1.6f, 2.6f, 2.4f), p.steel);
  Shape(w, "FridgeDoorLine", t, PrimitiveShape::Cube, Vec3(kSide + 1.82f, 1.3f, 3), Vec3(0.04f, 2.4f, 0.05f),
        MakeMaterial("FridgeSeam", Color{0.3f, 0.32f, 0.36f, 1}));
}

}  // namespace

// Templates come first because the oil and the chute point at them. The settings and the palette
// are locals, so whatever runs after this returns must own its copies.
void BuildFriesScene(World& w) {
  const FriesLineSettings s;
  const Palette p;

  sidescenekit::MainCamera(w, Vec3(9, 11, -8), Vec3(-2, 0, 0.5f));
  // The top face lands at y 0 (-0.25 + 0.25), the level that hopper, bin and vat stand on. It also
  // carries the fries, since the vat has no solid floor.
  StaticBox(w, "Ground", nullptr, Vec3(0, -0.25f, 0), Vec3(24, 0.5f, 10), p.ground);

  // Copies are made of these; the inactive root keeps the originals asleep.
  GameObject& templates = Node(w, "Templates", nullptr, Vec3(0, -20, 0));
  templates.SetActive(false);
  GameObject& bubbles =
      Effect(w, "BoilingParticle", templates.transform(), Color{1, 0.85f, 0.4f, 1}, 1.0f, s.bubblesLifetime, 0.08f, 40);
  GameObject& vapour =
      Effect(w, "particleVapour3", templates.transform(), Color{1, 1, 1, 0.5f}, 1.5f, s.vapourLifetime, 0.3f, 20);
  GameObject& batchTemplate = FriesBatch(w, s, p, templates.transform());

  // Potato line: dispenser, ramp and bin, and the hopper the shuffled potatoes go back to.
  GameObject& dispenser = Node(w, "PotatoGenerator", nullptr, s.dispenser);
  WithModel(
      Shape(w, "Body", &dispenser.transform(), PrimitiveShape::Cylinder, Vec3(0), Vec3(0.6f, 0.3f, 0.6f), p.steel),
      "potato_dispenser");
  GameObject& startPos = Node(w, "StartPos", &dispenser.transform(), Vec3(0, -0.6f, 0));
  GameObject& sign = WithModel(Shape(w, "PotatoSign", &dispenser.transform(), PrimitiveShape::Sphere, Vec3(0, 0.8f, 0),
                                     Vec3(0.7f, 0.45f, 0.45f), p.sign),
                               "potato");

  StaticBox(w, "Ramp", nullptr, Vec3(-4.6f, 0.6f, 0), Vec3(4, 0.1f, 1.2f), p.steel, Vec3(0, 0, s.rampTilt));
  WithModel(StaticBox(w, "BinBack", nullptr, Vec3(-1.4f, 0.3f, 0), Vec3(0.1f, 0.6f, 2.5f), p.steel), "steel_panel");
  WithModel(StaticBox(w, "BinFront", nullptr, Vec3(-7.1f, 0.6f, 0), Vec3(0.1f, 1.2f, 2.5f), p.steel), "steel_panel");
  WithModel(StaticBox(w, "BinLeft", nullptr, Vec3(-4.25f, 0.3f, -1.2f), Vec3(5.8f, 0.6f, 0.1f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "BinRight", nullptr, Vec3(-4.25f, 0.3f, 1.2f), Vec3(5.8f, 0.6f, 0.1f), p.steel),
            "steel_panel");

  const Vec3 h = s.hopper;
  WithModel(StaticBox(w, "HopperWest", nullptr, h + Vec3(-0.6f, 0.4f, 0), Vec3(0.1f, 0.8f, 1.3f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "HopperEast", nullptr, h + Vec3(0.6f, 0.4f, 0), Vec3(0.1f, 0.8f, 1.3f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "HopperSouth", nullptr, h + Vec3(0, 0.4f, -0.6f), Vec3(1.1f, 0.8f, 0.1f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "HopperNorth", nullptr, h + Vec3(0, 0.4f, 0.6f), Vec3(1.1f, 0.8f, 0.1f), p.steel),
            "steel_panel");
  // 1.5 above the base and so 0.7 over the wall tops: a potato put here falls into the hopper.
  GameObject& spawnPos = Node(w, "PotatoSpawnPos", nullptr, h + Vec3(0, 1.5f, 0));

  auto& generator = dispenser.AddComponent<PotatoGenerator>();
  generator.startPos = &startPos.transform();
  generator.potatoScaleRef = &sign;
  generator.potatoSpawnPos = &spawnPos.transform();
  generator.PotatoGenerationSpeed = s.potatoGenerationSpeed;
  // The pool is made at one single point. These potatoes must be inactive before physics steps, or
  // the overlapping bodies would be pushed apart.
  for (int k = 0; k < s.potatoCount; ++k) {
    GameObject& potato = Potato(w, s, p, "Potato" + std::to_string(k), startPos.transform().position());
    potato.SetActive(false);  // each waits for its first drop
    generator.potatos.emplace_back(potato);
  }
  // Unlike the pool these start active, so the offsets must not overlap: the closest pair is about
  // 0.41 apart, against a diameter of 0.3. The loop below counts to 3, the length of this list.
  const Vec3 hopperPile[] = {{-0.2f, 0.2f, -0.2f}, {0.2f, 0.2f, 0.1f}, {0, 0.55f, 0.15f}};
  for (int k = 0; k < 3; ++k)
    generator.potatosForShuffle.emplace_back(Potato(w, s, p, "HopperPotato" + std::to_string(k), h + hopperPile[k]));

  // Fries: chute, vat, the oil on top, the fryer below it and the basket at the bottom.
  const Vec3 v = s.vat;
  // Walls centred at 0.85 and 0.1 thick leave an inner width of 1.6, the width that oil, fryer and
  // basket are given.
  WithModel(StaticBox(w, "VatWest", nullptr, v + Vec3(-0.85f, 0.7f, 0), Vec3(0.1f, 1.4f, 1.8f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "VatEast", nullptr, v + Vec3(0.85f, 0.7f, 0), Vec3(0.1f, 1.4f, 1.8f), p.steel), "steel_panel");
  WithModel(StaticBox(w, "VatSouth", nullptr, v + Vec3(0, 0.7f, -0.85f), Vec3(1.6f, 1.4f, 0.1f), p.steel),
            "steel_panel");
  WithModel(StaticBox(w, "VatNorth", nullptr, v + Vec3(0, 0.7f, 0.85f), Vec3(1.6f, 1.4f, 0.1f), p.steel),
            "steel_panel");

  // Made before the fryer: a piece that crosses both in one step meets the oil first.
  GameObject& oil =
      Shape(w, "Oil", nullptr, PrimitiveShape::Cube, v + Vec3(0, 1.05f, 0), Vec3(1.6f, 0.4f, 1.6f), p.oil);
  // A trigger, so pieces sink through it instead of landing on it. The oil fills heights 0.85 to
  // 1.25 of the vat.
  oil.AddComponent<BoxCollider>().isTrigger = true;
  auto& detector = oil.AddComponent<ParticleDetector>();
  detector.BoilingParticle = &bubbles;
  detector.particleVapour3 = &vapour;

  GameObject& fryer = Node(w, "Fryer", nullptr, v + Vec3(0, 0.5f, 0));
  // Spans heights 0.15 to 0.85, so its top meets the underside of the oil; the basket below spans
  // 0 to 0.3 and overlaps it a little.
  fryer.transform().SetLocalScale(Vec3(1.6f, 0.7f, 1.6f));
  fryer.AddComponent<BoxCollider>().isTrigger = true;
  fryer.AddComponent<Fryer>().friedPotatoMaterial = p.friedFries;

  GameObject& basket = Node(w, "Basket", nullptr, v + Vec3(0, 0.15f, 0));
  basket.transform().SetLocalScale(Vec3(1.6f, 0.3f, 1.6f));
  basket.AddComponent<BoxCollider>().isTrigger = true;
  basket.AddComponent<FriesBasket>().delay = s.basketDelay;

  GameObject& chute = WithModel(Shape(w, "FriesChute", nullptr, PrimitiveShape::Cube,
                                      v + Vec3(0, s.chuteHeight + 0.3f, 0), Vec3(1.0f, 0.2f, 0.6f), p.steel),
                                "fries_chute");
  // A handle that can be tested, because the cue fires after the build is over: the check on
  // batchRef skips the drop if the template is gone.
  Ref<GameObject> batchRef(batchTemplate);
  // The pieces reach up to 2.69 (2.6 + 0.05 + 0.04), under the chute's underside at 2.8, so they
  // do not start inside it.
  const Vec3 dropAt = v + Vec3(0, s.chuteHeight, 0);
  chute.AddComponent<SideSceneCues>().Add("SpawnBatch", s.firstBatchAt, s.batchEvery, [batchRef, dropAt] {
    if (batchRef) World::current().Instantiate(*batchRef, dropAt, Quat(1, 0, 0, 0));
  });
  // Built last and only for a world shown in a window, so nothing in the line may depend on it.
  if (w.shownInWindow()) Kitchen(w, p);
}

}  // namespace fy
