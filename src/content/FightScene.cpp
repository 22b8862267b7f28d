// The street fight: two fighters walk to their marks and fight while a crowd watches; the
// first bystander who walks into range is pulled aside, and later the main fighter is
// thrown onto a parked car as a ragdoll.
#include <memory>
#include <string>
#include <vector>

#include "content/SideSceneKit.h"
#include "content/SideScenes.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/motion/NavigationObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "sidescenes/CrowdReatction.h"
#include "sidescenes/FightRangeDetector.h"
#include "sidescenes/RagdollForce.h"
#include "sidescenes/SideSceneCues.h"

namespace fy {

namespace {

using kit::Node;
using kit::Shape;
using kit::WithModel;
using sidescenekit::StaticBox;

// Collision layers: fighters' bodies never meet their own limbs.
constexpr int kFighterLayer = 8;
constexpr int kLimbLayer = 9;
// Bit n of a collision mask stands for layer n, so this is layer 0.
constexpr uint32_t kGroundBit = 1u << 0;

// One crowd member. Bystander() hands speed and stoppingDistance to the navigation agent and
// makeEffect to the crowd reaction.
struct BystanderSetup {
  Vec3 at;
  bool makeEffect;
  float speed;
  float stoppingDistance;
  Color shirt;
};

// Authored numbers of the scene (metres, seconds, kilograms, degrees).
struct FightSettings {
  // Both starts and both marks share z 2.649, so the fighters approach along one line in x and
  // their marks lie about 1.2 m apart.
  Vec3 fighterStart{-12, 0, 2.649f};
  Vec3 opponentStart{7, 0, 2.649f};
  Vec3 myPos{-3.301f, 0, 2.649f};
  float myYaw = 90;  // faces +x, toward the opponent
  Vec3 opponentPos{-2.1f, 0, 2.649f};
  float opponentYaw = 270;
  Vec3 endPos{8, 0, -8};
  Vec3 initialLook{-3.3f, 0, -4};  // the crowd
  // The centre height is half of carSize.y, which puts the car's underside at y 0; change the two
  // together.
  Vec3 car{-3.3f, 0.6f, 7.5f};
  Vec3 carSize{4, 1.2f, 1.8f};
  Vec3 target{-2.7f, 0, 0.3f};
  // With rangeSize this covers x -5.7 to 0.3 and z -1.5 to 4.5. Both fighting marks lie inside,
  // while the crowd, at z -4 and beyond, starts outside and has to walk in.
  Vec3 rangeCenter{-2.7f, 1, 1.5f};
  Vec3 rangeSize{6, 2, 6};
  Vec3 firstCharacterPos{-5.0f, 0, 0.6f};
  float limbMass = 3;
  float fighterMass = 40;
  std::vector<BystanderSetup> crowd{
      {{-5.5f, 0, -4.5f}, true, 1.2f, 0.7f, {0.8f, 0.3f, 0.3f, 1}},
      {{-1.0f, 0, -5.5f}, true, 0.9f, 1.4f, {0.3f, 0.6f, 0.8f, 1}},
      {{-8.0f, 0, -4.0f}, false, 1.0f, 0.5f, {0.4f, 0.7f, 0.35f, 1}},
      {{2.0f, 0, -4.5f}, false, 1.0f, 0.5f, {0.75f, 0.65f, 0.3f, 1}},
  };
  // When the content's cues call the fighter's public operations (game seconds).
  double opponentHitAt = 19.5;
  // The four cue times must stay in rising order, since each operation follows on from the one
  // before: hit, two resets, then the throw.
  double resetPositionAt = 21;
  double resetPositionStart2At = 26;
  double throwAt = 30;
};

// Materials shared across the scene. Shirts are left out because every figure gets its own, named
// after it.
struct Palette {
  std::shared_ptr<Material> ground = MakeMaterial("Street", Color{0.3f, 0.3f, 0.32f, 1});
  std::shared_ptr<Material> car = MakeMaterial("CarPaint", Color{0.7f, 0.1f, 0.1f, 1});
  std::shared_ptr<Material> skin = MakeMaterial("Skin", Color{0.9f, 0.72f, 0.58f, 1});
  std::shared_ptr<Material> trousers = MakeMaterial("Trousers", Color{0.2f, 0.22f, 0.35f, 1});
};

// One set of clips serves all figures: cheer and stand drive the bystanders, the rest both
// fighters.
struct Clips {
  std::shared_ptr<AnimationClip> walk, idle, legHit, punchHit, fight, cheer, stand;
};

// Builds the clips in code. Each curve addresses a child by name, so the paths must match the
// nodes that Fighter() and Bystander() create; an empty path means the animated object itself.
Clips MakeClips() {
  Clips c;
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  // Opposite signs put the legs in counter-swing, and each arm against the leg on its own side: at
  // time 0 LegL is at 25 degrees, LegR at -25, ArmL at -20 and ArmR at 20.
  for (const auto& [path, sign] : {std::pair{"LegL", 1.0f}, {"LegR", -1.0f}, {"ArmL", -1.0f}, {"ArmR", 1.0f}}) {
    // The first letter tells legs from arms: 'L' gives a 25 degree swing, 'A' gives 20.
    const float a = (path[0] == 'L' ? 25.0f : 20.0f) * sign;
    // The last key repeats the first, so the loop closes without a jump.
    walk->AddEuler(path, 0, Vec3(a, 0, 0)).AddEuler(path, 0.5f, Vec3(-a, 0, 0)).AddEuler(path, 1.0f, Vec3(a, 0, 0));
  }
  c.walk = walk;

  auto idle = std::make_shared<AnimationClip>("Idle", 2.0f, true);
  // Position keys replace the local position, so 1.2 has to equal the torso's joint height in
  // Fighter(). The breathing lifts it by 1.5 cm.
  idle->AddPosition("Torso", 0, Vec3(0, 1.2f, 0)).AddPosition("Torso", 1, Vec3(0, 1.215f, 0));
  idle->AddPosition("Torso", 2, Vec3(0, 1.2f, 0));
  for (const char* limb : {"LegL", "LegR", "ArmL", "ArmR"}) idle->AddEuler(limb, 0, Vec3(0));
  c.idle = idle;

  auto legHit = std::make_shared<AnimationClip>("LegHit", 0.8f, false);
  // Equal keys at 0.3 and 0.5 hold the kick for 0.2 s before the leg returns to rest at the clip's
  // end.
  legHit->AddEuler("LegR", 0, Vec3(0)).AddEuler("LegR", 0.3f, Vec3(-85, 0, 0));
  legHit->AddEuler("LegR", 0.5f, Vec3(-85, 0, 0)).AddEuler("LegR", 0.8f, Vec3(0));
  legHit->AddEuler("Torso", 0, Vec3(0)).AddEuler("Torso", 0.3f, Vec3(10, 0, 0)).AddEuler("Torso", 0.8f, Vec3(0));
  c.legHit = legHit;

  auto punchHit = std::make_shared<AnimationClip>("PunchHit", 0.6f, false);
  // Same shape as the kick but quicker: out by 0.2 s, held until 0.35 s, back at 0.6 s.
  punchHit->AddEuler("ArmR", 0, Vec3(0)).AddEuler("ArmR", 0.2f, Vec3(-90, 0, 0));
  punchHit->AddEuler("ArmR", 0.35f, Vec3(-90, 0, 0)).AddEuler("ArmR", 0.6f, Vec3(0));
  c.punchHit = punchHit;

  // The only clip that moves the root: played while root motion is on, it shuffles the
  // fighter forward and back around where it stands.
  auto fight = std::make_shared<AnimationClip>("Fight", 1.2f, true);
  // The offsets forward and back are equal and end at zero, so repeated loops add no drift.
  fight->AddPosition("", 0, Vec3(0)).AddPosition("", 0.3f, Vec3(0, 0, 0.12f)).AddPosition("", 0.6f, Vec3(0));
  fight->AddPosition("", 0.9f, Vec3(0, 0, -0.12f)).AddPosition("", 1.2f, Vec3(0));
  // The arms run half a cycle apart: at 0 s the left is at -60 and the right at -95, and at 0.6 s
  // they have swapped.
  fight->AddEuler("ArmL", 0, Vec3(-60, 0, 0))
      .AddEuler("ArmL", 0.6f, Vec3(-95, 0, 0))
      .AddEuler("ArmL", 1.2f, Vec3(-60, 0, 0));
  fight->AddEuler("ArmR", 0, Vec3(-95, 0, 0))
      .AddEuler("ArmR", 0.6f, Vec3(-60, 0, 0))
      .AddEuler("ArmR", 1.2f, Vec3(-95, 0, 0));
  c.fight = fight;

  auto cheer = std::make_shared<AnimationClip>("Cheer", 0.8f, true);
  cheer->AddEuler("Arms", 0, Vec3(0)).AddEuler("Arms", 0.4f, Vec3(0, 0, 150)).AddEuler("Arms", 0.8f, Vec3(0));
  c.cheer = cheer;
  auto stand = std::make_shared<AnimationClip>("Stand", 1.0f, true);
  stand->AddEuler("Arms", 0, Vec3(0));
  c.stand = stand;
  return c;
}

// Gives a fighter its states and the triggers that switch between them. Walk is the default, so a
// fighter is walking as soon as it becomes active.
void FighterAnimator(GameObject& g, const Clips& c) {
  auto& a = g.AddComponent<Animator>();
  a.AddState("Walk", c.walk).AddState("Idle", c.idle).AddState("LegHit", c.legHit);
  a.AddState("PunchHit", c.punchHit).AddState("Fight", c.fight);
  a.defaultState = "Walk";
  for (const char* trigger : {"idle", "legHit", "punchHit", "fight", "walk"}) a.DeclareTrigger(trigger);
  a.AddTransition({"", "idle", true, "Idle"});
  a.AddTransition({"", "legHit", true, "LegHit"});
  a.AddTransition({"", "punchHit", true, "PunchHit"});
  a.AddTransition({"", "fight", true, "Fight"});
  a.AddTransition({"", "walk", true, "Walk"});
  // The two hits are the clips that do not loop, so they lead back to Idle without naming a
  // trigger.
  a.AddTransition({"LegHit", "", true, "Idle"});
  a.AddTransition({"PunchHit", "", true, "Idle"});
}

// One limb: a kinematic body on the joint (hip, shoulder, neck) with its box hanging from it.
Rigidbody& Limb(World& w, const FightSettings& s, Transform& fighter, const char* name, Vec3 joint, Vec3 size,
                Vec3 offset, std::shared_ptr<Material> material, const char* model) {
  // The node sits at the joint and the box is offset from it, so turning the node swings the limb
  // about its hip or shoulder instead of its middle.
  GameObject& limb = Node(w, name, &fighter, joint);
  auto& box = limb.AddComponent<BoxCollider>();
  box.size = size;
  box.center = offset;
  box.layer = kLimbLayer;
  // Limbs meet the ground and other limbs. Layer 8 is left out, which keeps them clear of the
  // fighter's own capsule.
  box.collisionMask = kGroundBit | (1u << kLimbLayer);
  auto& body = limb.AddComponent<Rigidbody>();
  // While kinematic, the body follows the animated joint and ignores gravity and contacts.
  body.isKinematic = true;
  body.mass = s.limbMass;
  // The mesh is a separate child so that its scale does not reach the limb node, whose collider
  // already has its full size.
  WithModel(Shape(w, "Mesh", &limb.transform(), PrimitiveShape::Cube, offset, size, std::move(material)), model);
  return body;
}

GameObject& Fighter(World& w, const FightSettings& s, const Palette& p, const Clips& c, std::string name, Vec3 at,
                    float yaw, Color shirtColor, std::vector<Ref<Rigidbody>>* limbs) {
  // The name is moved into the node, so the shirt below has to read it back from g.name.
  GameObject& g = Node(w, std::move(name), nullptr, at, Vec3(0, yaw, 0));
  auto shirt = MakeMaterial(g.name + "Shirt", shirtColor);
  Transform& t = g.transform();
  // This order is also the order of the bodies in limbs. A leg hangs from 0.88 with its box
  // centred 0.44 lower and 0.86 high, so it ends 1 cm above the ground.
  Rigidbody* parts[] = {
      &Limb(w, s, t, "Torso", Vec3(0, 1.2f, 0), Vec3(0.5f, 0.58f, 0.3f), Vec3(0), shirt, "fighter_torso"),
      &Limb(w, s, t, "Head", Vec3(0, 1.56f, 0), Vec3(0.26f, 0.28f, 0.26f), Vec3(0, 0.14f, 0), p.skin, "fighter_head"),
      &Limb(w, s, t, "ArmL", Vec3(-0.33f, 1.48f, 0), Vec3(0.12f, 0.6f, 0.12f), Vec3(0, -0.3f, 0), shirt, "fighter_arm"),
      &Limb(w, s, t, "ArmR", Vec3(0.33f, 1.48f, 0), Vec3(0.12f, 0.6f, 0.12f), Vec3(0, -0.3f, 0), shirt, "fighter_arm"),
      &Limb(w, s, t, "LegL", Vec3(-0.13f, 0.88f, 0), Vec3(0.16f, 0.86f, 0.16f), Vec3(0, -0.44f, 0), p.trousers,
            "fighter_leg"),
      &Limb(w, s, t, "LegR", Vec3(0.13f, 0.88f, 0), Vec3(0.16f, 0.86f, 0.16f), Vec3(0, -0.44f, 0), p.trousers,
            "fighter_leg"),
  };
  // Pass null for a fighter that needs no ragdoll, as the opponent does; otherwise the six bodies
  // are appended.
  if (limbs)
    for (Rigidbody* r : parts) limbs->emplace_back(r);
  FighterAnimator(g, c);
  return g;
}

// Builds one crowd member with collider, navigation agent, faces, arms and animator. The order in
// which the children are created is part of the result, because they are told apart by index.
GameObject& Bystander(World& w, const Palette& p, const Clips& c, int index, const BystanderSetup& b) {
  GameObject& g = Node(w, "Bystander" + std::to_string(index), nullptr, b.at);
  auto& capsule = g.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  // Half the height, so the capsule stands on the object's origin at foot level.
  capsule.center = Vec3(0, 0.9f, 0);
  auto& agent = g.AddComponent<NavigationAgent>();
  agent.speed = b.speed;
  agent.stoppingDistance = b.stoppingDistance;
  agent.radius = 0.3f;

  // Children 0..5 are the faces (one shown at a time), child 6 the arms.
  static const Color kFaces[6] = {{1, 0.9f, 0.3f, 1},    {0.9f, 0.5f, 0.4f, 1}, {0.5f, 0.8f, 1, 1},
                                  {0.9f, 0.2f, 0.2f, 1}, {0.6f, 0.9f, 0.5f, 1}, {0.8f, 0.6f, 0.9f, 1}};
  auto& crowd = g.AddComponent<CrowdReatction>();
  for (int f = 0; f < 6; ++f) {
    GameObject& face = Shape(w, "Face" + std::to_string(f), &g.transform(), PrimitiveShape::Sphere,
                             Vec3(0, 1.65f, 0.18f), Vec3(0.26f), MakeMaterial("Face" + std::to_string(f), kFaces[f]));
    // All faces start hidden, and just the first three are handed to the crowd reaction to show.
    face.SetActive(false);
    if (f < 3) crowd.objectsToActivate.emplace_back(face);
  }
  // Must be created after the six faces and before the body to stay child 6. The Cheer and Stand
  // clips also find it by the name "Arms".
  GameObject& arms = Node(w, "Arms", &g.transform(), Vec3(0, 1.35f, 0));
  Shape(w, "Mesh", &arms.transform(), PrimitiveShape::Cube, Vec3(0, 0.25f, 0), Vec3(0.9f, 0.1f, 0.1f), p.skin);
  WithModel(Shape(w, "Body", &g.transform(), PrimitiveShape::Capsule, Vec3(0, 0.9f, 0), Vec3(0.6f, 0.9f, 0.6f),
                  MakeMaterial(g.name + "Shirt", b.shirt)),
            "bystander");
  crowd.MakeEffect = b.makeEffect;

  auto& a = g.AddComponent<Animator>();
  a.AddState("Cheer", c.cheer).AddState("Idle", c.stand);
  a.defaultState = "Cheer";
  // A bool here, unlike the fighters' trigger of the same name: it stays set until cleared, and
  // clearing it takes the bystander from Idle back to Cheer.
  a.DeclareBool("idle", false);
  a.AddTransition({"", "idle", true, "Idle"});
  a.AddTransition({"Idle", "idle", false, "Cheer"});
  return g;
}

// The street round the fight, for the eye only: the far side's pavement and a row of houses
// behind the parked car, lamps along the kerb, a second parked car, and paving to the horizon.
void Street(World& w, const FightSettings& s) {
  sidescenekit::FarGround(w, "Paving", Vec3(0), 0, Color{0.4f, 0.4f, 0.41f, 1});
  auto kerb = MakeMaterial("Pavement", Color{0.62f, 0.61f, 0.58f, 1});
  auto lines = MakeMaterial("RoadLines", Color{0.92f, 0.9f, 0.8f, 1});
  GameObject& street = Node(w, "Street", nullptr, Vec3(0));
  Transform* t = &street.transform();
  // With the default car this is 7.5 + 0.9 + 0.6 = 9. Pavement, houses, blocks and lamps are all
  // placed from it, so moving the car moves them too.
  const float pavement = s.car.z + 0.5f * s.carSize.z + 0.6f;  // the kerb just behind the car
  Shape(w, "Pavement", t, PrimitiveShape::Cube, Vec3(0, 0.06f, pavement + 2.5f), Vec3(240, 0.12f, 5), kerb);
  for (float x = -60; x <= 60; x += 5)
    Shape(w, "Dash", t, PrimitiveShape::Cube, Vec3(x, 0.005f, 0.3f), Vec3(2.2f, 0.01f, 0.18f), lines);
  static const Color kWalls[] = {{0.78f, 0.55f, 0.42f, 1},
                                 {0.62f, 0.66f, 0.72f, 1},
                                 {0.86f, 0.78f, 0.58f, 1},
                                 {0.56f, 0.38f, 0.32f, 1},
                                 {0.7f, 0.74f, 0.62f, 1}};
  // Houses are 8 wide and 8 apart, so their walls touch, from x -52 to 52. Their depth of 6 starts
  // at the pavement's back edge, 14 by default.
  for (int k = 0; k < 14; ++k) {
    // The remainder varies the roofs without randomness: heights run 11, 14, 13, 12 and repeat.
    const float x = -52 + 8 * static_cast<float>(k), height = 11 + static_cast<float>(k * 7 % 4);
    WithModel(Shape(w, "House" + std::to_string(k), t, PrimitiveShape::Cube, Vec3(x, 0.5f * height, pavement + 8),
                    Vec3(8, height, 6), MakeMaterial("HouseWall" + std::to_string(k), kWalls[k % 5]), Vec3(0, 180, 0)),
              "town_house");
  }
  // Taller blocks a street further back close the skyline over the low houses.
  for (int k = 0; k < 14; ++k) {
    // Heights fall between 26 and 32. The colour index is shifted by 2 so that a block and the
    // house of the same number differ.
    const float x = -110 + 11 * static_cast<float>(k), height = 26 + static_cast<float>(k * 5 % 7);
    WithModel(
        Shape(w, "Block" + std::to_string(k), t, PrimitiveShape::Cube, Vec3(x, 0.5f * height, pavement + 24),
              Vec3(11, height, 8), MakeMaterial("BlockWall" + std::to_string(k), kWalls[(k + 2) % 5]), Vec3(0, 180, 0)),
        "town_house");
  }
  for (float x = -30; x <= 30; x += 12)
    WithModel(Shape(w, "Lamp", t, PrimitiveShape::Cube, Vec3(x, 2, pavement + 0.6f), Vec3(1.0f, 4, 0.25f),
                    MakeMaterial("Lamp", Color::White()), Vec3(0, 90, 0)),
              "lamp_post");
  // Nine metres along from the first car; at a length of 4 that leaves a 5 m gap.
  WithModel(Shape(w, "ParkedCar", t, PrimitiveShape::Cube, s.car + Vec3(9, 0, 0), s.carSize,
                  MakeMaterial("ParkedCarPaint", Color{0.2f, 0.35f, 0.65f, 1})),
            "parked_car");
}

}  // namespace

// Builds the scene in dependency order: marks first, then the opponent, then the main fighter,
// whose RagdollForce is given references to them all. The cues, the range trigger and the crowd
// follow.
void BuildFightScene(World& w) {
  const FightSettings s;
  const Palette p;
  const Clips c = MakeClips();

  // Over the crowd's shoulders, a little to the right: the two fighters stand in the middle
  // of the picture, the car they end on behind them and the houses across the street
  // behind that; the first stretch of the opponent's walk away stays in the frame.
  sidescenekit::MainCamera(w, Vec3(8.2f, 4.5f, -9.7f), Vec3(-0.5f, 0.9f, 0));
  // One metre thick with its centre at -0.5, so the surface lies at y 0, where all the figures
  // stand.
  StaticBox(w, "Ground", nullptr, Vec3(0, -0.5f, 0), Vec3(40, 1, 40), p.ground);
  WithModel(StaticBox(w, "Car", nullptr, s.car, s.carSize, p.car), "parked_car");

  GameObject& myPos = Node(w, "MyPos", nullptr, s.myPos, Vec3(0, s.myYaw, 0));
  GameObject& opponentPos = Node(w, "OpponentPos", nullptr, s.opponentPos, Vec3(0, s.opponentYaw, 0));
  GameObject& endPos = Node(w, "EndPos", nullptr, s.endPos);
  GameObject& lookPos = Node(w, "InitialLookPos", nullptr, s.initialLook);
  // 5 cm above the car's roof: 0.6 + 0.6 + 0.05 = 1.25.
  GameObject& throwTo = Node(w, "TargetThrow", nullptr, s.car + Vec3(0, 0.5f * s.carSize.y + 0.05f, 0));
  Node(w, "Target", nullptr, s.target);

  // The opponent waits inactive until the fighter's first activation calls it in.
  GameObject& opponent =
      Fighter(w, s, p, c, "Opponent", s.opponentStart, s.opponentYaw, Color{0.2f, 0.5f, 0.25f, 1}, nullptr);
  opponent.AddComponent<NavigationObstacle>().SetEnabled(false);
  // Done last, once the opponent has all its components.
  opponent.SetActive(false);

  std::vector<Ref<Rigidbody>> limbs;
  GameObject& fighter = Fighter(w, s, p, c, "Fighter", s.fighterStart, s.myYaw, Color{0.85f, 0.85f, 0.85f, 1}, &limbs);
  auto& capsule = fighter.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  capsule.center = Vec3(0, 0.9f, 0);
  capsule.layer = kFighterLayer;
  // The capsule meets layer 0 alone. Together with the limbs' mask this keeps the body from
  // pushing against the limbs inside it.
  capsule.collisionMask = kGroundBit;
  auto& body = fighter.AddComponent<Rigidbody>();
  body.isKinematic = true;
  body.mass = s.fighterMass;
  auto& ragdoll = fighter.AddComponent<RagdollForce>();
  ragdoll.TargetThrow = &throwTo.transform();
  // Holds the six limb bodies; the root's own body is not among them.
  ragdoll.ragDollPhysics = limbs;
  ragdoll.opponenTPos = &opponentPos.transform();
  ragdoll.EndPos = &endPos.transform();
  ragdoll.myPos = &myPos.transform();
  ragdoll.InitialLookPos = &lookPos.transform();
  ragdoll.opponentFighter = &opponent;

  // Stand-ins for the animation events and buttons that call the fighter's operations.
  Ref<RagdollForce> r(ragdoll);
  // Each cue captures the Ref by value and tests it before the call, so a cue whose target is gone
  // does nothing. Capturing s, p or c by reference would dangle, as they end with this function.
  auto& cues = fighter.AddComponent<SideSceneCues>();
  cues.Add("opponentHit", s.opponentHitAt, 0, [r] {
    if (r) r->opponentHit();
  });
  cues.Add("ResetPosition", s.resetPositionAt, 0, [r] {
    if (r) r->ResetPosition();
  });
  cues.Add("ResetPositionStart2", s.resetPositionStart2At, 0, [r] {
    if (r) r->ResetPositionStart2();
  });
  cues.Add("ThrowCar", s.throwAt, 0, [r] {
    if (r) r->ThrowCar();
  });

  GameObject& range = Node(w, "FightRange", nullptr, s.rangeCenter);
  // The range gets its size from the node's scale, so the collider keeps its default size; setting
  // both would multiply them.
  range.transform().SetLocalScale(s.rangeSize);
  range.AddComponent<BoxCollider>().isTrigger = true;
  GameObject& firstSpot = Node(w, "FirstCharacterPos", nullptr, s.firstCharacterPos);
  range.AddComponent<FightRangeDetector>().FirstCharacterPos = &firstSpot.transform();

  for (size_t i = 0; i < s.crowd.size(); ++i) Bystander(w, p, c, static_cast<int>(i), s.crowd[i]);
  // The street is scenery, so it is skipped when no window shows the world. The ground and the car
  // that the fight needs are built either way.
  if (w.shownInWindow()) Street(w, s);
}

}  // namespace fy
