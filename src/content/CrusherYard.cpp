/*
 * Builds the crusher yard as one scene step and returns handles to what it made. Switched-off
 * templates come first, because each crusher slot's machine, mouth and press hold references to
 * the same shared junk, pile and block templates. A slot is laid out along +z: junk drops on the
 * feed belt, meets the mouth, goes on as chunks along the chunk belt to the press, and pressed
 * blocks belong on the pyramid beside it. Ground and trucks derive their extents from the same
 * balance numbers, so the roads drawn and the routes driven coincide. The manager is made last,
 * since it takes the records collected from the slots.
 */
#include "content/CrusherYard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/BuilderKit.h"
#include "content/SideSceneKit.h"
#include "core/GameManager.h"
#include "logistics/BuyCrusher.h"
#include "logistics/Crusher.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/DeactiveFallingObjects.h"
#include "logistics/LinearConveyor.h"
#include "logistics/MoveSceneObject.h"
#include "logistics/ObjectID.h"
#include "logistics/PyramidStack.h"
#include "logistics/ScrapDetector.h"
#include "logistics/ScrapItemManager.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckLoader.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy {

namespace {

using kit::Node;
using kit::Shape;
using kit::WithModel;
using namespace yardlayers;

// Materials created once per build and shared by pointer, so every piece of one kind uses a single
// material object. The default initialisers do the work: constructing a Palette makes them all.
struct Palette {
  std::shared_ptr<Material> belt = MakeMaterial("YardBelt", Color{0.2f, 0.2f, 0.22f, 1});
  std::shared_ptr<Material> machine = MakeMaterial("YardMachine", Color{0.85f, 0.55f, 0.1f, 1});
  std::shared_ptr<Material> junk = MakeMaterial("YardJunk", Color{0.45f, 0.35f, 0.3f, 1});
  std::shared_ptr<Material> chunk = MakeMaterial("YardChunk", Color{0.5f, 0.5f, 0.52f, 1});
  std::shared_ptr<Material> block = MakeMaterial("YardBlock", Color{0.6f, 0.62f, 0.65f, 1});
  std::shared_ptr<Material> truck = MakeMaterial("YardTruck", Color{0.15f, 0.4f, 0.8f, 1});
  std::shared_ptr<Material> marker = MakeMaterial("YardMarker", Color{0.9f, 0.9f, 0.2f, 1});
  std::shared_ptr<Material> locked = MakeMaterial("YardLocked", Color{0.4f, 0.4f, 0.4f, 1});
  std::shared_ptr<Material> concrete = MakeMaterial("YardConcrete", Color{0.66f, 0.64f, 0.6f, 1});
  std::shared_ptr<Material> asphalt = MakeMaterial("YardAsphalt", Color{0.24f, 0.25f, 0.28f, 1});
  std::shared_ptr<Material> paint = MakeMaterial("YardRoadPaint", Color{0.95f, 0.9f, 0.6f, 1});
};

// The yard's concrete and the trucks' road loops. Only drawn: nothing rests on them (junk
// that falls off a belt drops into the catch volume below), so they carry no collider and
// cost the physics nothing.
void BuildGround(World& w, const Palette& p, const CrusherYardBalance& b, Transform& parent) {
  GameObject& ground = Node(w, "YardGround", &parent, Vec3(0));
  Transform* g = &ground.transform();
  // Slots stand at x = 0, spacing, 2 * spacing and so on, with the margin added at both ends. With
  // 3 crushers 12 apart and a margin of 10 this gives -10 to 34. BuildTruck repeats the formula
  // for its routes; change both together or trucks leave the painted road.
  const float xMin = -b.routeMargin;
  const float xMax = static_cast<float>(b.crusherCount - 1) * b.crusherSpacing + b.routeMargin;
  // The chunk belt ends at feed + 2 + chunk length, so the concrete reaches 4 past it. The near
  // edge lies 2 from the road's middle, which is exactly where the 4 wide road begins.
  const float yardFar = b.feedBeltLength + b.chunkBeltLength + 6;
  const float yardNear = b.roadZ + 2;
  Shape(w, "Pad", g, PrimitiveShape::Cube, Vec3((xMin + xMax) * 0.5f, -0.02f, (yardNear + yardFar) * 0.5f),
        Vec3(xMax - xMin + 4, 0.04f, yardFar - yardNear), p.concrete);
  constexpr float kRoad = 4;
  // Route depths count towards -z from the yard's road, so the deepest road has the smallest z.
  // Starting from roadZ keeps the side roads one road width long when there are no depths.
  float deepest = b.roadZ;
  for (float depth : b.routeDepths) deepest = std::min(deepest, b.roadZ - depth);
  // The extra road width adds half a road at either end, which fills the corners where this road
  // meets the side roads. The side roads' length is extended in the same way.
  const float length = xMax - xMin + kRoad;
  Shape(w, "Road", g, PrimitiveShape::Cube, Vec3((xMin + xMax) * 0.5f, 0, b.roadZ), Vec3(length, 0.02f, kRoad),
        p.asphalt);
  // Heights are staggered so that surfaces do not coincide: the concrete's top is at 0, the roads'
  // at 0.01 and the dashes' at 0.02.
  for (float x : {xMin, xMax})
    Shape(w, "SideRoad", g, PrimitiveShape::Cube, Vec3(x, 0, (b.roadZ + deepest) * 0.5f),
          Vec3(kRoad, 0.02f, b.roadZ - deepest + kRoad), p.asphalt);
  for (size_t k = 0; k < b.routeDepths.size(); ++k) {
    // Must match `far` in BuildTruck, which puts the return leg of each truck's loop on this line.
    const float z = b.roadZ - b.routeDepths[k];
    Shape(w, "FarRoad" + std::to_string(k), g, PrimitiveShape::Cube, Vec3((xMin + xMax) * 0.5f, 0, z),
          Vec3(length, 0.02f, kRoad), p.asphalt);
  }
  // Dashes down the middle of the yard's road.
  for (float x = xMin + 3; x < xMax - 2; x += 4)
    Shape(w, "Dash", g, PrimitiveShape::Cube, Vec3(x, 0.015f, b.roadZ), Vec3(1.6f, 0.01f, 0.2f), p.paint);
}

// Sets what a collider is and what it meets in one place. The mask holds one bit per layer, so
// callers either list the layers they want or subtract from kAllLayers.
void Layer(Collider& c, int layer, uint32_t mask) {
  c.layer = layer;
  c.collisionMask = mask;
}

// Adds a sensor box that reports overlaps instead of blocking. `meets` narrows it to the layers
// its owner cares about; a new kind of object stays unnoticed until its bit is added there.
BoxCollider& Trigger(GameObject& g, Vec3 size, uint32_t meets) {
  auto& box = g.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  Layer(box, kTrigger, meets);
  return box;
}

// A half-second, one-shot effect that stays silent until something plays it. With playOnAwake left
// on, it could go off as soon as its slot is opened.
ParticleEffect& Burst(GameObject& g) {
  auto& fx = g.AddComponent<ParticleEffect>();
  fx.loop = false;
  fx.playOnAwake = false;
  fx.duration = 0.5f;
  return fx;
}

// A kinematic belt carrying what rests on it along its forward (+z) axis.
LinearConveyor& Belt(World& w, const Palette& p, const std::string& name, Vec3 center, float width, float length,
                     Transform* parent) {
  // The node keeps a scale of one and the collider gets its size directly, while the visible box
  // is a separate child. The belt is 0.2 thick, so a centre at height 0.5 puts the carrying
  // surface at 0.6.
  GameObject& g = Node(w, name, parent, center);
  auto& box = g.AddComponent<BoxCollider>();
  box.size = Vec3(width, 0.2f, length);
  box.friction = 0.8f;
  auto& rb = g.AddComponent<Rigidbody>();
  // A kinematic body is not pushed by what lands on it, and it needs no gravity to stay in place.
  rb.isKinematic = true;
  rb.useGravity = false;
  WithModel(Shape(w, "Model", &g.transform(), PrimitiveShape::Cube, Vec3(0), Vec3(width, 0.2f, length), p.belt),
            "belt");
  return g.AddComponent<LinearConveyor>();
}

// Makes the template for one kind of junk. Its collider is a cube of the given size whatever model
// is drawn, so a new model does not change how the junk rides the belt.
GameObject& JunkTemplate(World& w, const Palette& p, int kind, float size, Transform* parent) {
  GameObject& g = Node(w, "Junk" + std::to_string(kind), parent, Vec3(0));
  auto& id = g.AddComponent<ObjectID>();
  id.objectID = kind;
  auto& box = g.AddComponent<BoxCollider>();
  box.size = Vec3(size);
  // Loose pieces ignore junk, chunks and blocks alike, so crowded pieces pass through each other
  // instead of jamming. The belts and triggers are still met. Chunks and blocks use the same three
  // exclusions.
  Layer(box, kJunk, kAllLayers & ~Bit(kJunk) & ~Bit(kChunk) & ~Bit(kBlock));
  g.AddComponent<Rigidbody>().mass = 1;
  static const char* kJunkModels[] = {"junk_tyre", "junk_barrel", "junk_door", "junk_wheel"};
  // Models repeat past the fourth kind: kind 5 looks like kind 1, a barrel, but keeps its own
  // objectID.
  WithModel(Shape(w, "Model", &g.transform(), PrimitiveShape::Cube, Vec3(0), Vec3(size), p.junk),
            kJunkModels[kind % 4]);
  return g;
}

// Makes what a crushed piece of junk of this kind turns into: a mover holding its chunks. `kind`
// must be a valid index into both chunksPerPile and chunkValues.
GameObject& PileTemplate(World& w, const Palette& p, const CrusherYardBalance& b, int kind, Transform* parent) {
  GameObject& g = Node(w, "Pile" + std::to_string(kind), parent, Vec3(0));
  WithModel(
      Shape(w, "PileModel", &g.transform(), PrimitiveShape::Cube, Vec3(0, -0.2f, 0), Vec3(0.8f, 0.1f, 0.8f), p.chunk),
      "scrap_pile");
  auto& mover = g.AddComponent<MoveSceneObject>();
  // A pile has at least one chunk, even if the balance says 0 or less.
  const int chunks = std::max(1, b.chunksPerPile[static_cast<size_t>(kind)]);
  for (int i = 0; i < chunks; ++i) {
    GameObject& c = WithModel(Shape(w, "Chunk" + std::to_string(i), &g.transform(), PrimitiveShape::Cube, Vec3(0),
                                    Vec3(b.chunkSize), p.chunk),
                              "scrap_chunk");
    c.tag = "scrap";
    auto& id = c.AddComponent<ObjectID>();
    id.objectID = kind;
    id.objectValue = b.chunkValues[static_cast<size_t>(kind)];
    // No size is set here, unlike on the junk, because this collider sits on the scaled shape
    // itself and not on a plain node.
    auto& box = c.AddComponent<BoxCollider>();
    Layer(box, kChunk, kAllLayers & ~Bit(kChunk) & ~Bit(kJunk) & ~Bit(kBlock));
    c.AddComponent<Rigidbody>().mass = 0.3f;
    // Chunks start inactive, all at the pile's origin. The mover's list is the handle through
    // which they can be reached and switched on.
    c.SetActive(false);
    mover.chunks.emplace_back(&c);
  }
  return g;
}

// Makes one variant of pressed block. The collider uses the same block size from which
// PyramidSlots and the truck bed derive their spacing, so all three change together.
GameObject& BlockTemplate(World& w, const Palette& p, int index, float size, Transform* parent) {
  GameObject& g = Node(w, "PressedBlock" + std::to_string(index), parent, Vec3(0));
  auto& box = g.AddComponent<BoxCollider>();
  box.size = Vec3(size);
  Layer(box, kBlock, kAllLayers & ~Bit(kBlock) & ~Bit(kJunk) & ~Bit(kChunk));
  g.AddComponent<Rigidbody>();
  g.AddComponent<ScrapItemManager>();
  // Drawn a little larger than its box, so that blocks side by side on the pyramid (slots 1.1
  // blocks apart) close up into one stepped pile.
  WithModel(Shape(w, "Model", &g.transform(), PrimitiveShape::Cube, Vec3(0), Vec3(size * 1.08f), p.block),
            "pressed_block");
  return g;
}

// The press ram goes down and back up on the "press" trigger.
Animator& PressAnimator(GameObject& model) {
  // Clips find the moving part by the child name "Ram", and the heights are local to the press
  // model. BuildSlot must give that child the same name and the same rest height of 1.2, or the
  // ram jumps when the animator takes over.
  auto idle = std::make_shared<AnimationClip>("Idle", 0.1f, true);
  idle->AddPosition("Ram", 0, Vec3(0, 1.2f, 0));
  auto press = std::make_shared<AnimationClip>("Press", 0.4f, false);
  // The ram drops 0.9 in 0.15 s and takes the remaining 0.25 s to rise, so the stroke hits fast
  // and recovers slowly.
  press->AddPosition("Ram", 0, Vec3(0, 1.2f, 0)).AddPosition("Ram", 0.15f, Vec3(0, 0.3f, 0));
  press->AddPosition("Ram", 0.4f, Vec3(0, 1.2f, 0));
  auto& animator = model.AddComponent<Animator>();
  animator.AddState("Idle", idle).AddState("Press", press).DeclareTrigger("press");
  // The first transition enters Press on the trigger; the second leads from Press back to Idle and
  // names no trigger, so callers only ever have to fire "press".
  animator.AddTransition(AnimatorTransition{"", "press", true, "Press"});
  animator.AddTransition(AnimatorTransition{"Press", "", true, "Idle"});
  animator.defaultState = "Idle";
  return animator;
}

// Shared by the models of all levels; only their height grows with the level.
constexpr float kCrusherWidth = 3.4f;
constexpr float kJawOpen = 0.86f;  // a jaw's middle off the hopper's axis, open and shut
constexpr float kJawShut = 0.5f;
constexpr float kChewSeconds = 1.2f;

// The two toothed jaws in a crusher's hopper, closing on the scrap and opening again, in the
// crusher's level model `level` (a box scaled to the machine). Only looks: the mouth's
// trigger swallows the junk whatever the jaws do, so they are made only in a window.
void Jaws(World& w, GameObject& level) {
  const Vec3 scale = level.transform().localScale();
  // Undoes the level box's scale, so that the jaws keep their own size at every level.
  GameObject& jaws = Node(w, "Jaws", &level.transform(), Vec3(0));
  // At level 1 the box is scaled by 3.4, 2 and 2.4, so this sets about 0.29, 0.5 and 0.42 and the
  // product is one on each axis. No axis of the level model may have a scale of zero.
  jaws.transform().SetLocalScale(Vec3(1) / scale);
  // At level 1 the rim is 1.0 above the box's middle and the jaw's middle 0.65. A jaw is 1.1 tall,
  // so it ends at 1.2, which is 0.2 over the rim.
  const float top = scale.y * 0.5f - 0.35f;  // the jaws' middle, their tops just over the rim
  const std::shared_ptr<Material> steel = MakeMaterial("YardJaw", Color{0.36f, 0.38f, 0.42f, 1});
  // The jaw model's teeth point along +x: the right one turns round to face the left.
  const auto jaw = [&](const char* name, float side) {
    WithModel(Shape(w, name, &jaws.transform(), PrimitiveShape::Cube, Vec3(side * kJawOpen, top, 0),
                    Vec3(0.5f, 1.1f, 1.6f), steel, Vec3(0, side < 0 ? 0 : 180, 0)),
              "crusher_jaw");
  };
  jaw("LeftJaw", -1);
  jaw("RightJaw", 1);
  auto chew = std::make_shared<AnimationClip>("Chew", kChewSeconds, true);
  for (const auto& [name, side] : {std::pair{"LeftJaw", -1.0f}, std::pair{"RightJaw", 1.0f}}) {
    // The first and last keys are equal, so the loop repeats without a jump. The jaws are shut at
    // 0.54 s and take the longer 0.66 s to open. The keys must use the names given to the jaws
    // above.
    chew->AddPosition(name, 0, Vec3(side * kJawOpen, top, 0));
    chew->AddPosition(name, kChewSeconds * 0.45f, Vec3(side * kJawShut, top, 0));
    chew->AddPosition(name, kChewSeconds, Vec3(side * kJawOpen, top, 0));
  }
  auto& animator = jaws.AddComponent<Animator>();
  animator.AddState("Chew", chew);
  animator.defaultState = "Chew";
}

// Returns 14 block centres, local to the pyramid: a 3 by 3 layer, then 2 by 2, then one on top.
// They are listed from the bottom up, so filling them in index order puts supports first. With
// blocks of 1, the bottom row lies at -1.1, 0 and 1.1 and the next at -0.55 and 0.55, each upper
// block resting over four lower ones.
std::vector<Vec3> PyramidSlots(float block) {
  const float s = block * 1.1f;
  std::vector<Vec3> out;
  for (int z = -1; z <= 1; ++z)
    for (int x = -1; x <= 1; ++x) out.emplace_back(x * s, block * 0.5f, z * s);
  for (float z : {-0.5f, 0.5f})
    for (float x : {-0.5f, 0.5f}) out.emplace_back(x * s, block * 1.5f, z * s);
  out.emplace_back(0, block * 2.5f, 0);
  return out;
}

// Two views of the same slot objects: `handles` goes back to the builder's caller, `record` to the
// scene manager.
struct SlotParts {
  CrusherYardSlot handles;
  CrusherSceneManager::Crusher record;
};

// NOLINTNEXTLINE(readability-function-size): builder's data, one part of the slot after another
SlotParts BuildSlot(World& w, const Palette& p, const CrusherYardBalance& b, int k, GameObject& yard,
                    const std::vector<Ref<GameObject>>& junk, const std::vector<Ref<GameObject>>& piles,
                    const std::vector<Ref<GameObject>>& blocks) {
  SlotParts out;
  CrusherYardSlot& h = out.handles;
  const float x = k * b.crusherSpacing;
  const float feed = b.feedBeltLength;
  // The belts are 2 apart, and the crusher stands over that gap. With a feed belt of 10 and a
  // chunk belt of 6, the chunk belt starts at 12 and the press is at 18.
  const float chunkStart = feed + 2;
  const float pressZ = chunkStart + b.chunkBeltLength;

  GameObject& root = Node(w, "CrusherSlot" + std::to_string(k + 1), &yard.transform(), Vec3(x, 0, 0));
  Transform* r = &root.transform();
  h.root = &root;

  // Belt positions are centres, hence half a length added to each start.
  LinearConveyor& feedBelt = Belt(w, p, "FeedBelt", Vec3(0, 0.5f, feed * 0.5f), b.feedBeltWidth, feed, r);
  LinearConveyor& chunkBelt = Belt(w, p, "ChunkBelt", Vec3(0, 0.5f, chunkStart + b.chunkBeltLength * 0.5f),
                                   b.chunkBeltWidth, b.chunkBeltLength, r);
  h.feedBelt = &feedBelt;
  h.chunkBelt = &chunkBelt;

  GameObject& spawn = Node(w, "JunkSpawn", r, Vec3(0, 1.8f, 0.8f));
  h.spawnPoint = &spawn.transform();
  // The scrap machine's hopper stands over the belt's start; the junk drops out of it.
  kit::DrawModel(spawn, "scrap_feeder", Bounds{Vec3(0, -0.4f, 0), Vec3(0.8f, 0.75f, 0.7f)});

  // The machine sits on the slot's root, which is switched off at the end of this function, so it
  // cannot run before the slot is opened.
  auto& machine = root.AddComponent<ScrapMachine>();
  machine.scrapableItemsSpawnLocation = &spawn.transform();
  machine.scrapableItems = junk;
  machine.spawnInterval = b.spawnInterval;
  machine.machineTag = "Crusher" + std::to_string(k + 1);
  machine.belts = {&feedBelt, &chunkBelt};
  machine.initialBeltSpeed = b.initialBeltSpeed;
  machine.maxAttempts = b.maxAttempts;
  for (int i = 0; i < b.otherSpawnerCount; ++i) {
    // Spreads the extra spawners evenly between 1.6 and 1 short of the belt's end, using neither
    // limit itself. With a feed belt of 10 and three spawners they stand at 3.45, 5.3 and 7.15.
    const float z = 1.6f + (feed - 2.6f) * static_cast<float>(i + 1) / static_cast<float>(b.otherSpawnerCount + 1);
    machine.otherSpawners.emplace_back(&Node(w, "OtherSpawner" + std::to_string(i), r, Vec3(0, 1.2f, z)).transform());
  }
  machine.upgradeParticles = &Burst(Node(w, "UpgradeParticles", r, Vec3(0, 2, feed * 0.5f)));
  h.machine = &machine;

  GameObject& crushMove = Node(w, "CrushMovePos", r, Vec3(0, 0.8f, feed + 1.0f));
  GameObject& crushSpawn = Node(w, "CrushSpawnPos", r, Vec3(0, 1.0f, chunkStart + 0.3f));
  // The trigger is 1 deep and reaches back 0.2 over the end of the feed belt, so junk meets it
  // before it can drop into the gap. It is also 0.2 wider than the belt on either side.
  GameObject& mouthObj = Node(w, "Mouth", r, Vec3(0, 1.2f, feed + 0.3f));
  Trigger(mouthObj, Vec3(b.feedBeltWidth + 0.4f, 1.8f, 1.0f), Bit(kJunk));
  auto& mouth = mouthObj.AddComponent<Crusher>();
  mouth.scrapItems = piles;
  mouth.crushMovePos = &crushMove.transform();
  mouth.crushSpawnPos = &crushSpawn.transform();
  mouth.initialMovPos = &crushMove.transform();
  mouth.destroyParticles = &Burst(Node(w, "MouthDust", r, Vec3(0, 2.2f, feed + 0.3f)));
  h.mouth = &mouth;

  for (int level = 0; level < b.maxCrusherLevel; ++level) {
    // Over the gap between the belts and down to the ground, its hopper higher each level.
    const float height = 2.0f + 0.4f * static_cast<float>(level);
    GameObject& model = Shape(w, "Level" + std::to_string(level + 1), r, PrimitiveShape::Cube,
                              Vec3(0, height * 0.5f, feed + 1.0f), Vec3(kCrusherWidth, height, 2.4f), p.machine);
    WithModel(model, "crusher");
    if (w.shownInWindow()) Jaws(w, model);
    // Kept in level order, index 0 being level 1; the manager's record gets this same list.
    h.levelModels.emplace_back(&model);
  }

  // Beside the chunk belt, clear of the bay's back wall, where the viewing point sees it whole.
  GameObject& pyramidObj = Node(w, "Pyramid", r, Vec3(2.6f, 0, pressZ - 1.5f));
  WithModel(
      Shape(w, "Base", &pyramidObj.transform(), PrimitiveShape::Cube, Vec3(0, -0.05f, 0), Vec3(2, 0.1f, 2), p.machine),
      "pallet");
  auto& pyramid = pyramidObj.AddComponent<PyramidStack>();
  // Counted from 0, as is crusherId below, while object names and machineTag count from 1.
  pyramid.stackNumber = k;
  pyramid.scrapMachine = &machine;
  pyramid.targetObject = &pyramidObj;
  // These positions are local to the pyramid's node, so the stack can be moved by moving that node
  // alone.
  const auto slots = PyramidSlots(b.blockSize);
  for (size_t i = 0; i < slots.size(); ++i)
    pyramid.PyramidStackContainer.emplace_back(
        &Node(w, "Slot" + std::to_string(i), &pyramidObj.transform(), slots[i]).transform());
  h.pyramid = &pyramid;

  GameObject& pressObj = Node(w, "Press", r, Vec3(0, 0.9f, pressZ - 0.2f));
  // Answers to chunks only and covers the last 0.6 of the chunk belt. Finished blocks appear 0.6
  // past the belt's end, beyond this box, and their layer is not in its mask either.
  Trigger(pressObj, Vec3(b.chunkBeltWidth + 0.4f, 1.0f, 0.8f), Bit(kChunk));
  GameObject& pressModel = Node(w, "PressModel", &pressObj.transform(), Vec3(0, 0, 0.6f));
  WithModel(Shape(w, "Ram", &pressModel.transform(), PrimitiveShape::Cube, Vec3(0, 1.2f, 0), Vec3(1.0f, 0.3f, 1.0f),
                  p.machine),
            "press_ram");
  PressAnimator(pressModel);
  auto& press = pressObj.AddComponent<ScrapDetector>();
  press.pressedTemplates = blocks;
  press.instantiatePos2 = &Node(w, "BlockSpawn", r, Vec3(0, 1.4f, pressZ + 0.6f)).transform();
  // This field takes the object that carries the animator, so PressAnimator must add it to
  // pressModel itself and not to the ram.
  press.pressingMachineAnimator = &pressModel;
  press.DustParticle = &Burst(Node(w, "PressDust", r, Vec3(0, 1.2f, pressZ + 0.4f)));
  press.RequiredCount = b.requiredCount;
  press.stack = &pyramidObj;
  h.press = &press;

  GameObject& catcher = Node(w, "CatchVolume", r, Vec3(0, -3, pressZ * 0.5f));
  // Lies well under the belts and runs 6 past both the slot's start and the press. At 0.9 of the
  // spacing, neighbouring volumes do not overlap, so a fallen piece is caught by one slot only.
  Trigger(catcher, Vec3(b.crusherSpacing * 0.9f, 1, pressZ + 12), Bit(kJunk) | Bit(kChunk));
  catcher.AddComponent<DeactiveFallingObjects>();

  GameObject& loaderObj = Node(w, "TruckLoader", r, Vec3(0, 1.5f, b.roadZ));
  // Meets only kTruck, the layer set on each truck's body box in BuildTruck. The 3 high box
  // centred at 1.5 spans the same height as that body.
  Trigger(loaderObj, Vec3(4, 3, 3), Bit(kTruck));
  h.loader = &loaderObj.AddComponent<TruckLoader>();
  // The loader's gantry straddles the road (a lane 4 m wide) from the ground up. The slot
  // draws it: only the newest crusher's loader object stays active, but every open slot
  // keeps its gantry.
  kit::DrawModel(root, "truck_loader", Bounds{Vec3(0, 2.25f, b.roadZ), Vec3(0.6f, 2.25f, 2.8f)});

  // Hangs under the yard and not under the slot's root, because the root is inactive until bought
  // and would hide its own buy spot. The locked marker is placed outside the root for the same
  // reason.
  GameObject& buy = Node(w, "BuySpot" + std::to_string(k + 1), &yard.transform(), Vec3(x, 0.1f, feed * 0.5f));
  buy.AddComponent<BoxCollider>().size = Vec3(3, 0.2f, 3);
  buy.AddComponent<BuyCrusher>();
  WithModel(Shape(w, "Pad", &buy.transform(), PrimitiveShape::Cylinder, Vec3(0), Vec3(3, 0.05f, 3), p.marker),
            "buy_pad");
  GameObject& sign = Node(w, "PriceSign", &buy.transform(), Vec3(0, 2, 0));
  auto& price = sign.AddComponent<WorldText>();
  price.characterSize = 1.0f;  // >= 24 px high on a 1920 px tall screen from the viewing point
  if (w.shownInWindow()) kit::SwayingCoin(w, &sign.transform(), Vec3(0, 1.4f, 0), 1.2f);
  buy.SetActive(false);
  h.buySpot = &buy;
  h.priceSign = &price;

  GameObject& lockedMarker = Shape(w, "Locked" + std::to_string(k + 1), &yard.transform(), PrimitiveShape::Cube,
                                   Vec3(x, 1, feed * 0.5f), Vec3(2, 2, 2), p.locked);
  lockedMarker.SetActive(false);
  h.lockedMarker = &lockedMarker;

  // Opened by the crusher yard manager when its slot is bought.
  root.SetActive(false);

  // The record refers to the objects built above and owns no copies, so what the manager switches
  // here is what the handles show too.
  CrusherSceneManager::Crusher& c = out.record;
  c.crusher = &root;
  c.crusherLevels = h.levelModels;
  // Only the first slot starts out unlocked.
  c.isUnlocked = k == 0;
  c.crusherId = std::to_string(k);
  c.Conveyors = {&feedBelt, &chunkBelt};
  c.buySpot = &buy;
  c.lockedImage = &lockedMarker;
  c.crusherPricetxt = &price;
  // Slots past the end of the price list get 0: with two prices and four crushers, slots 2 and 3
  // do.
  c.crusherPrice = k < static_cast<int>(b.crusherPrices.size()) ? b.crusherPrices[static_cast<size_t>(k)] : 0;
  return out;
}

// A point `fraction` of the way round a closed path, and the index of the point after it.
std::pair<Vec3, int> AlongPath(const std::vector<Vec3>& pts, float fraction) {
  // The modulo joins the last point to the first, so the closing leg counts towards the length.
  // The path must have at least one point.
  float total = 0;
  for (size_t i = 0; i < pts.size(); ++i) total += glm::distance(pts[i], pts[(i + 1) % pts.size()]);
  // A negative fraction counts as 0 and a whole turn wraps to the start. On a 40 by 10 rectangle,
  // 0.45 means 45 of 100: the first leg uses up 40, the remaining 5 is half of the second leg, and
  // the point ahead is index 2.
  float left = std::fmod(std::max(0.0f, fraction), 1.0f) * total;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec3 a = pts[i], bpt = pts[(i + 1) % pts.size()];
    const float len = glm::distance(a, bpt);
    // The length check avoids dividing by zero when two neighbouring points are equal.
    if (left <= len) return {a + (bpt - a) * (len > 0 ? left / len : 0.0f), static_cast<int>((i + 1) % pts.size())};
    left -= len;
  }
  // Reached only if rounding leaves a remainder after the last leg; that spot is the start of the
  // loop again.
  return {pts[0], 1};
}

// Builds one parked truck with its loop, body and bed. `type` indexes the names, paints, depths,
// speeds and start fractions and is also cast to TruckType, so the order must agree in all of
// them.
CrusherYardTruck BuildTruck(World& w, const Palette& p, const CrusherYardBalance& b, int type, Transform& parent) {
  CrusherYardTruck out;
  static const char* kNames[] = {"vehicleDeliever", "cargoDeliever", "powerHouseDeliever", "planeDeliever"};
  const float xMin = -b.routeMargin;
  const float xMax = static_cast<float>(b.crusherCount - 1) * b.crusherSpacing + b.routeMargin;
  const float far = b.roadZ - b.routeDepths[static_cast<size_t>(type)];
  // Out along the yard's road towards +x, over to this type's own far road, back along it and
  // home. Every type shares the first leg, under the loaders.
  const std::vector<Vec3> route{{xMin, 0, b.roadZ}, {xMax, 0, b.roadZ}, {xMax, 0, far}, {xMin, 0, far}};
  // The middle of the far leg, so every loop passes through its own intake point.
  out.intakePoint = Vec3((xMin + xMax) * 0.5f, 0, far);

  GameObject& root = Node(w, std::string("Truck_") + kNames[type], &parent, Vec3(0));
  const auto [start, next] = AlongPath(route, b.truckStartFractions[static_cast<size_t>(type)]);
  // The route is used as world positions. That matches the ground and the slots because the yard's
  // root and the trucks' parent both sit at the origin.
  root.transform().SetPosition(start);
  root.transform().SetForward(route[static_cast<size_t>(next)] - start);

  auto& follower = root.AddComponent<PathFollower>();
  follower.points = route;
  follower.speed = b.truckSpeeds[static_cast<size_t>(type)];
  // Must be the same corner the truck was just turned towards; any other index would send it
  // across the loop instead of along its leg.
  follower.startIndex = next;
  // Parked until the first stacked block starts every truck.
  follower.SetEnabled(false);

  auto& truck = root.AddComponent<TransportTruck>();
  truck.truckType = static_cast<TransportTruck::TruckType>(type);

  // The look-ahead ray starts 2 units up inside this box, so it never sees its own truck.
  // Each kind of truck has its own paint.
  static const Color kPaints[] = {
      {0.15f, 0.4f, 0.8f, 1}, {0.9f, 0.45f, 0.1f, 1}, {0.75f, 0.15f, 0.15f, 1}, {0.2f, 0.6f, 0.35f, 1}};
  // Type 0 reuses the palette's truck material, which has the same colour as the first paint; the
  // others get a material of their own.
  std::shared_ptr<Material> paint =
      type == 0 ? p.truck : MakeMaterial(std::string("YardTruck") + kNames[type], kPaints[type]);
  GameObject& body = WithModel(
      Shape(w, "Body", &root.transform(), PrimitiveShape::Cube, Vec3(0, 1.5f, 0), Vec3(2.4f, 3, 6), std::move(paint)),
      "truck");
  body.tag = "Truck";
  Layer(body.AddComponent<BoxCollider>(), kTruck, kAllLayers);

  GameObject& bed = Node(w, "Bed", &root.transform(), Vec3(0, 3.35f, 0));
  FY_ASSERT(b.truckSlots <= TransportTruck::kMaxBlocks, "a truck bed holds at most 32 slots: lower truckSlots");
  // Bed slots are 1.3 blocks apart, looser than the 1.1 of the pyramid.
  const float s = b.blockSize * 1.3f;
  for (int i = 0; i < b.truckSlots; ++i) {
    // A layer holds 28 slots, 4 across and 7 along, centred on the bed. Slot 30 is cell 2 of layer
    // 1: half a step right of the middle, three steps back and one step up.
    const int layer = i / 28, cell = i % 28;
    const Vec3 at((static_cast<float>(cell % 4) - 1.5f) * s, static_cast<float>(layer) * s,
                  (static_cast<float>(cell / 4) - 3.0f) * s);
    truck.PyramidStackContainer.emplace_back(&Node(w, "Slot" + std::to_string(i), &bed.transform(), at).transform());
  }
  out.root = &root;
  out.truck = &truck;
  out.follower = &follower;
  return out;
}

}  // namespace

// Checks the balance, then builds everything inside one world.Build call. The lambda fills `yard`
// by reference, so it has to run before this function returns.
CrusherYard BuildCrusherYard(World& world, const CrusherYardBalance& balance, const CrusherYardLinks& links) {
  FY_ASSERT(balance.crusherCount >= 1 && balance.crusherCount <= 6, "the crusher yard has 1 to 6 crusher slots");
  // Levels count from 0, so a maximum speed level of 5 needs 6 prices.
  FY_ASSERT(static_cast<int>(balance.crusherUpgradePrices.size()) > balance.maxSpeedLevel,
            "crusherUpgradePrices needs maxSpeedLevel + 1 entries (the panel shows the next level's price)");
  CrusherYard yard;
  world.Build([&](World& w) {
    const Palette p;
    GameObject& root = Node(w, "CrusherYard", nullptr, Vec3(0));
    yard.root = &root;

    // Inactive so that templates never run, collide or show.
    GameObject& templates = Node(w, "YardTemplates", &root.transform(), Vec3(0, -50, 0));
    // Switched off before it gets any children, so no template is ever active, not even while it
    // is being put together.
    templates.SetActive(false);
    yard.templates = &templates;
    std::vector<Ref<GameObject>> junk, piles, blocks;
    // Junk and pile of one kind share an index in the two lists, and the balance needs a size, a
    // chunk count and a chunk value for each kind.
    for (int k = 0; k < Crusher::kKinds; ++k) {
      junk.emplace_back(&JunkTemplate(w, p, k, balance.junkSizes[static_cast<size_t>(k)], &templates.transform()));
      piles.emplace_back(&PileTemplate(w, p, balance, k, &templates.transform()));
    }
    for (int r = 0; r < balance.pressedTemplateCount; ++r)
      blocks.emplace_back(&BlockTemplate(w, p, r, balance.blockSize, &templates.transform()));

    std::vector<CrusherSceneManager::Crusher> records;
    for (int k = 0; k < balance.crusherCount; ++k) {
      SlotParts parts = BuildSlot(w, p, balance, k, root, junk, piles, blocks);
      // Slots and records are pushed together, so an index means the same crusher in the returned
      // yard and in the manager.
      yard.slots.push_back(parts.handles);
      records.push_back(parts.record);
    }

    BuildGround(w, p, balance, root.transform());
    GameObject& trucks = Node(w, "Trucks", &root.transform(), Vec3(0));
    // The balance must hold a route depth, a speed and a start fraction for each of the four
    // types.
    for (int type = 0; type < 4; ++type) {
      yard.trucks.push_back(BuildTruck(w, p, balance, type, trucks.transform()));
      // The game manager is optional. Trucks are appended to its list, and whatever it already
      // held stays.
      if (links.gameManager) links.gameManager->allTrucks.push_back(yard.trucks.back().root);
    }

    GameObject& managerObj = Node(w, "CrusherSceneManager", &root.transform(), Vec3(0));
    auto& manager = managerObj.AddComponent<CrusherSceneManager>();
    // Handed over only after the slot loop, when the list is complete.
    manager.allCrushers = records;
    manager.crusherUpgradePrices = balance.crusherUpgradePrices;
    manager.crusherSpeed = balance.crusherSpeed;
    manager.maxSpeedLevel = balance.maxSpeedLevel;
    manager.maxCrusherLevel = balance.maxCrusherLevel;
    // Without a panel the yard still works as a scene, but the manager's labels stay unset and no
    // button reaches it. A panel that lacks one of the buttons just leaves that upgrade unbound.
    if (const UIRefs::TaskSpecificUI* panel = links.crusherPanel) {
      using UI = UIRefs::TaskSpecificUI;
      manager.crusherVersionLevelTxt = panel->TextAt(UI::kLevelButtonLevelText);
      manager.crusherSpeedLevelTxt = panel->TextAt(UI::kSpeedButtonLevelText);
      manager.crusherVesionLevelPriceTxt = panel->TextAt(UI::kLevelButtonPriceText);
      manager.crusherSpeedLevelPriceTxt = panel->TextAt(UI::kSpeedButtonPriceText);
      if (Button* level = panel->ButtonAt(UI::kLevelButton))
        level->onClick.AddListener(manager, &CrusherSceneManager::CrusherUpgradeButton);
      if (Button* speed = panel->ButtonAt(UI::kSpeedButton))
        speed->onClick.AddListener(manager, &CrusherSceneManager::CrusherSpeedUpgradeButton);
    }
    yard.manager = &manager;
  });
  return yard;
}

}  // namespace fy
