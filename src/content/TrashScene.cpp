// The trash-picking robot: an arm swings its magnet between a pile and a bin, picking the
// trash up and dropping it on a timer; beside it a grid of blocks takes the shape of the
// model hanging above it.
#include <memory>
#include <string>

#include "content/SideSceneKit.h"
#include "content/SideScenes.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "sidescenes/RaycastShapeBuilder.h"
#include "sidescenes/RoboticTrashScene.h"
#include "sidescenes/RotateSample.h"
#include "sidescenes/SideSceneCues.h"

namespace fy {

namespace {

using kit::Node;
using kit::Shape;
using kit::WithModel;
using sidescenekit::StaticBox;

// Authored numbers of the scene (metres, seconds, kilograms, degrees).
struct TrashSettings {
  float armHeight = 2.5f;
  float armReach = 3.0f;
  float cycle = 8.0f;     // game seconds of one swing out and back
  double pickupAt = 1.0;  // over the pile
  double dropAt = 5.0;    // over the bin
  int trashCount = 5;
  float trashMass = 0.5f;
  Vec3 beaconSpin{0, 180, 0};  // degrees per second
  Vec3 grid{12, 0, 0};
  int gridSize = 5;
  float modelHeight = 8;
};

struct Palette {
  std::shared_ptr<Material> ground = MakeMaterial("Yard", Color{0.4f, 0.38f, 0.33f, 1});
  std::shared_ptr<Material> robot = MakeMaterial("RobotOrange", Color{0.95f, 0.55f, 0.1f, 1});
  std::shared_ptr<Material> magnet = MakeMaterial("Magnet", Color{0.25f, 0.25f, 0.3f, 1});
  std::shared_ptr<Material> trash = MakeMaterial("Trash", Color{0.45f, 0.5f, 0.42f, 1});
  std::shared_ptr<Material> bin = MakeMaterial("Bin", Color{0.2f, 0.45f, 0.25f, 1});
  std::shared_ptr<Material> block = MakeMaterial("Block", Color{0.3f, 0.6f, 0.9f, 1});
  // The shape the grid traces is a template, not a thing: drawn see-through, it throws no
  // shadow onto the ground far from under it (the sun is low), which read as shadows of nothing.
  std::shared_ptr<Material> model = MakeMaterial("Model", Color{0.85f, 0.92f, 1, 0.45f});
  std::shared_ptr<Material> beacon = MakeMaterial("Beacon", Color{1, 0.9f, 0.2f, 1});
};

// Over the pile from 0 to 1.5 s, over the bin from 3.5 to 5.5 s, back over the pile at 7.5 s.
std::shared_ptr<AnimationClip> ArmCycle(float length) {
  auto clip = std::make_shared<AnimationClip>("Cycle", length, true);
  const float keys[][2] = {{0, 0}, {1.5f, 0}, {2.5f, 90}, {3.5f, 180}, {5.5f, 180}, {6.5f, 270}, {7.5f, 360}, {8, 360}};
  for (const auto& k : keys) clip->AddEuler("Arm", k[0] * length / 8, Vec3(0, k[1], 0));
  return clip;
}

void Robot(World& w, const TrashSettings& s, const Palette& p) {
  GameObject& robot = Node(w, "Robot", nullptr, Vec3(0));
  WithModel(
      Shape(w, "Base", &robot.transform(), PrimitiveShape::Cylinder, Vec3(0, 0.5f, 0), Vec3(1.2f, 0.5f, 1.2f), p.robot),
      "trash_robot_base");
  WithModel(
      Shape(w, "Mast", &robot.transform(), PrimitiveShape::Cube, Vec3(0, 1.7f, 0), Vec3(0.35f, 1.6f, 0.35f), p.robot),
      "trash_mast");
  GameObject& beacon = Shape(w, "Beacon", &robot.transform(), PrimitiveShape::Cube, Vec3(0, 1.15f, 0.62f),
                             Vec3(0.15f, 0.15f, 0.15f), p.beacon);
  beacon.AddComponent<RotateSample>().dir = s.beaconSpin;

  GameObject& arm = Node(w, "Arm", &robot.transform(), Vec3(0, s.armHeight, 0));
  WithModel(Shape(w, "Boom", &arm.transform(), PrimitiveShape::Cube, Vec3(0.5f * s.armReach, 0, 0),
                  Vec3(s.armReach + 0.3f, 0.25f, 0.25f), p.robot),
            "trash_boom");
  GameObject& magnet = Node(w, "Magnet", &arm.transform(), Vec3(s.armReach, -0.4f, 0));
  WithModel(Shape(w, "Mesh", &magnet.transform(), PrimitiveShape::Cylinder, Vec3(0), Vec3(0.7f, 0.1f, 0.7f), p.magnet),
            "magnet");

  auto& animator = robot.AddComponent<Animator>();
  animator.AddState("Cycle", ArmCycle(s.cycle));

  auto& picker = robot.AddComponent<RoboticTrashScene>();
  picker.magnet = &magnet;
  for (int k = 0; k < s.trashCount; ++k) {
    // Where each piece hangs under the magnet's plate.
    const Vec3 hang(0.3f * static_cast<float>(k - 2), -0.22f, 0.15f * static_cast<float>(k % 2 ? 1 : -1));
    GameObject& point = Node(w, "Hang" + std::to_string(k), &magnet.transform(), hang, Vec3(0, 25.0f * k, 0));
    picker.initialTransforms.emplace_back(point.transform());

    const Vec3 pile(s.armReach + 0.3f * static_cast<float>(k - 2), 0.12f + 0.25f * static_cast<float>(k % 2),
                    0.2f * static_cast<float>(k % 3 - 1));
    GameObject& piece = Shape(w, "Trash" + std::to_string(k), nullptr, PrimitiveShape::Cube, pile,
                              Vec3(0.22f, 0.2f, 0.28f), p.trash, Vec3(0, 40.0f * k, 0));
    WithModel(piece, "trash_piece");
    piece.AddComponent<BoxCollider>();
    piece.AddComponent<Rigidbody>().mass = s.trashMass;
    picker.trashObjects.emplace_back(piece);
  }

  // Stand-ins for the arm's animation events.
  Ref<RoboticTrashScene> r(picker);
  auto& cues = robot.AddComponent<SideSceneCues>();
  cues.Add("PickupItems", s.pickupAt, s.cycle, [r] {
    if (r) r->PickupItems();
  });
  cues.Add("DropItems", s.dropAt, s.cycle, [r] {
    if (r) r->DropItems();
  });

  // The bin on the far side of the swing.
  const Vec3 b(-s.armReach, 0, 0);
  StaticBox(w, "BinWest", nullptr, b + Vec3(-0.8f, 0.4f, 0), Vec3(0.1f, 0.8f, 1.7f), p.bin);
  StaticBox(w, "BinEast", nullptr, b + Vec3(0.8f, 0.4f, 0), Vec3(0.1f, 0.8f, 1.7f), p.bin);
  StaticBox(w, "BinSouth", nullptr, b + Vec3(0, 0.4f, -0.8f), Vec3(1.5f, 0.8f, 0.1f), p.bin);
  StaticBox(w, "BinNorth", nullptr, b + Vec3(0, 0.4f, 0.8f), Vec3(1.5f, 0.8f, 0.1f), p.bin);
}

void ShapeGrid(World& w, const TrashSettings& s, const Palette& p) {
  // The model to trace: an imported model's root is named "default". A T of two boxes.
  GameObject& model = Node(w, "default", nullptr, s.grid + Vec3(0, s.modelHeight, 0));
  StaticBox(w, "Body", &model.transform(), Vec3(0), Vec3(3, 1, 1), p.model);
  StaticBox(w, "Head", &model.transform(), Vec3(0, 0, 1), Vec3(1, 1, 1), p.model);
  // Something else overhead: blocks under it vanish too.
  StaticBox(w, "Crate", nullptr, s.grid + Vec3(-2, s.modelHeight, -2), Vec3(1, 1, 1), p.model);

  GameObject& grid = Node(w, "ShapeGrid", nullptr, s.grid);
  const int half = s.gridSize / 2;
  for (int x = -half; x <= half; ++x)
    for (int z = -half; z <= half; ++z) {
      GameObject& block =
          Shape(w, "Block_" + std::to_string(x) + "_" + std::to_string(z), &grid.transform(), PrimitiveShape::Cube,
                Vec3(static_cast<float>(x), 0.25f, static_cast<float>(z)), Vec3(0.9f, 0.5f, 0.9f), p.block);
      WithModel(block, "grid_block");
      block.AddComponent<RaycastShapeBuilder>();
    }
}

// The scrapyard round the robot, for the eye only: packed dirt to the horizon, a chain-link
// fence round the work pad, heaps of scrap and stacks of crushed cars beyond it.
void Scrapyard(World& w) {
  sidescenekit::FarGround(w, "Dirt", Vec3(0), 0, Color{0.47f, 0.43f, 0.36f, 1});
  GameObject& yard = Node(w, "Scrapyard", nullptr, Vec3(0));
  Transform* t = &yard.transform();
  auto steel = MakeMaterial("FenceSteel", Color::White());
  constexpr float kFar = 13, kWest = -14;  // the fence's far and west lines
  for (float x = kWest + 3; x < 40; x += 6)
    WithModel(Shape(w, "Fence", t, PrimitiveShape::Cube, Vec3(x, 1.25f, kFar), Vec3(6, 2.5f, 0.1f), steel),
              "yard_fence");
  for (float z = kFar - 3; z > -30; z -= 6)
    WithModel(
        Shape(w, "Fence", t, PrimitiveShape::Cube, Vec3(kWest, 1.25f, z), Vec3(6, 2.5f, 0.1f), steel, Vec3(0, 90, 0)),
        "yard_fence");
  struct Heap {
    Vec3 at, size;
    float yaw;
  };
  const Heap heaps[] = {{{-4, 0, 26}, {26, 13, 16}, 8},  {{22, 0, 30}, {30, 15, 18}, -12},
                        {{-28, 0, 8}, {24, 14, 16}, 80}, {{-30, 0, -20}, {26, 12, 16}, 95},
                        {{46, 0, 34}, {28, 14, 18}, 20}, {{-26, 0, 34}, {24, 13, 16}, 40}};
  for (const Heap& h : heaps)
    WithModel(
        Shape(w, "Heap", t, PrimitiveShape::Cube, h.at + Vec3(0, 0.5f * h.size.y, 0), h.size, steel, Vec3(0, h.yaw, 0)),
        "scrap_heap");
  const Vec3 stacks[] = {{6, 0, 17}, {10.5f, 0, 17.5f}, {-19, 0, -4}, {-19, 0, 1}, {30, 0, 17}};
  for (const Vec3& at : stacks)
    WithModel(Shape(w, "CarStack", t, PrimitiveShape::Cube, at + Vec3(0, 1.5f, 0), Vec3(4, 3, 2), steel,
                    Vec3(0, at.x > 0 ? 0.0f : 90.0f, 0)),
              "car_stack");
}

}  // namespace

void BuildTrashScene(World& w) {
  const TrashSettings s;
  const Palette p;
  sidescenekit::MainCamera(w, Vec3(20, 21, -15), Vec3(7, 0, 1));
  StaticBox(w, "Ground", nullptr, Vec3(4, -0.5f, 0), Vec3(30, 1, 20), p.ground);
  Robot(w, s, p);
  ShapeGrid(w, s, p);
  if (w.shownInWindow()) Scrapyard(w);
}

}  // namespace fy
