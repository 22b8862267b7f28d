#include "content/FactoryArea.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/BuilderKit.h"
#include "content/ProductionKit.h"
#include "core/FirstSightHint.h"
#include "core/GameManager.h"
#include "factory/CFGamePlay.h"
#include "factory/ConveyorBelt.h"
#include "factory/MergeManager.h"
#include "factory/References.h"
#include "factory/RoboticArmManager.h"
#include "factory/Rotate.h"
#include "factory/Rotator.h"
#include "factory/SpotReferences.h"
#include "factory/TriggerHandler.h"
#include "factory/WaypointController.h"
#include "factory/WeldAblePartReferences.h"
#include "factory/WeldGlow.h"
#include "factory/rotation.h"
#include "feedback/FXManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {

namespace {

// Layout of the area, in units local to its root. The line runs along +Z at x = 0; the
// robot pairs stand on both sides of it.
constexpr float kQueueFrontZ = -4;
constexpr float kQueueSpacing = 4;
constexpr float kFirstPairZ = 6;
constexpr float kPairSpacing = 7;
constexpr float kSideX = 3;
constexpr float kExitZ = 34;
constexpr float kDriveOffZ = 48;
constexpr float kTriggerRadius = 1.5f;
constexpr int kRobotKinds = 4;
const Vec3 kIntake{10, 0, -8};
const Vec3 kLoading{7, 1.5f, -8};
const Vec3 kMachine{7, 1, -4};
// The merge and max-speed buttons: their size, their gap to the screen's side and the
// height of their centres above its bottom, in UI pixels.
constexpr Vec2 kScreenButtonSize{260, 110};
constexpr float kScreenButtonMargin = 40;
constexpr float kScreenButtonsY = 120;

float PairZ(int spot) { return kFirstPairZ + kPairSpacing * static_cast<float>(spot / 2); }
float SideX(int spot) { return spot % 2 == 0 ? kSideX : -kSideX; }

using kit::MoveClip;
using kit::Node;
using kit::Shape;

/// A robot's own effect (torch, spray, spawn): it never plays by itself, the robot plays it.
ParticleEffect& RobotEffect(World& w, std::string name, Transform* parent, Vec3 position, bool loop, float duration,
                            Color color) {
  GameObject& g = Node(w, std::move(name), parent, position);
  ParticleEffect& fx = g.AddComponent<ParticleEffect>();
  fx.playOnAwake = false;
  fx.loop = loop;
  fx.duration = duration;
  fx.startColor = color;
  return fx;
}

/// Two states switched by the bool "EnableMeltingSteel": a still "Off" and a glowing "On".
Animator& MeltingAnimator(GameObject& g) {
  Animator& a = g.AddComponent<Animator>();
  auto off = std::make_shared<AnimationClip>("Off", 0.1f, true);
  off->AddScale("", 0, g.transform().localScale());
  auto on = std::make_shared<AnimationClip>("On", 1.0f, true);
  const Vec3 s = g.transform().localScale();
  on->AddScale("", 0, s).AddScale("", 0.5f, s * 1.05f).AddScale("", 1.0f, s);
  a.AddState("Off", off).AddState("On", on).DeclareBool("EnableMeltingSteel");
  a.defaultState = "Off";
  a.AddTransition({"Off", "EnableMeltingSteel", true, "On"});
  a.AddTransition({"On", "EnableMeltingSteel", false, "Off"});
  return a;
}

/// Names of a side's parts in welding order.
std::string PartName(bool left, int i, bool cabinLast, int count) {
  if (!left && cabinLast && i == count - 1) return "Cabin";
  static const char* leftNames[] = {"LeftDoor", "LeftTyreFront", "LeftTyreRear", "Seats", "Trunk"};
  static const char* rightNames[] = {"RightDoor", "RightTyreFront", "RightTyreRear", "Bonet", "WindShield"};
  std::string out = (left ? leftNames : rightNames)[i < 4 ? i : 4];
  if (i >= 5) out += std::to_string(i);
  return out;
}

struct Materials {
  std::shared_ptr<Material> floor = MakeMaterial("FactoryFloor", Color{0.35f, 0.35f, 0.38f, 1});
  std::shared_ptr<Material> belt = MakeMaterial("Belt", Color{0.15f, 0.15f, 0.15f, 1});
  std::shared_ptr<Material> vehiclePaint = MakeMaterial("VehiclePaint", Color{0.7f, 0.7f, 0.7f, 1});
  std::shared_ptr<Material> vehicleTrim = MakeMaterial("VehicleTrim", Color{0.1f, 0.1f, 0.1f, 1});
  std::shared_ptr<Material> tyre = MakeMaterial("Tyre", Color{0.05f, 0.05f, 0.05f, 1});
  std::shared_ptr<Material> steel = MakeMaterial("RobotSteel", Color{0.6f, 0.6f, 0.65f, 1});
  std::shared_ptr<Material> lava = MakeMaterial("Lava", Color{1, 0.4f, 0.05f, 1});
  std::shared_ptr<Material> machine = MakeMaterial("MeltingMachine", Color{0.3f, 0.3f, 0.32f, 1});
  std::vector<std::shared_ptr<Material>> robotKinds{
      MakeMaterial("RobotKind0", Color{0.95f, 0.6f, 0.1f, 1}), MakeMaterial("RobotKind1", Color{0.2f, 0.6f, 0.95f, 1}),
      MakeMaterial("RobotKind2", Color{0.6f, 0.2f, 0.85f, 1}), MakeMaterial("RobotKind3", Color{0.9f, 0.85f, 0.2f, 1})};
  Materials() {
    belt->mainTexture = "belt";
    belt->wrapMode = TextureWrap::Repeat;
  }
};

/// A conveyor section: a frame with belt segments that scroll while the line enables them.
GameObject& ConveyorSection(World& w, const std::string& name, Transform& parent, float fromZ, float toZ,
                            const FactoryBalance& b, const Materials& m) {
  const float length = toZ - fromZ;
  GameObject& section = Node(w, name, &parent, Vec3(0, 0, fromZ + length / 2));
  const int segments = std::max(1, static_cast<int>(length / 4));
  const float each = length / static_cast<float>(segments);
  for (int k = 0; k < segments; ++k) {
    const float z = -length / 2 + each * (static_cast<float>(k) + 0.5f);
    GameObject& seg = Shape(w, name + "Belt" + std::to_string(k), &section.transform(), PrimitiveShape::Cube,
                            Vec3(0, -0.1f, z), Vec3(2.2f, 0.2f, each * 0.98f), m.belt);
    kit::WithModel(seg, "belt");
    ConveyorBelt& belt = seg.AddComponent<ConveyorBelt>();
    belt.scrollSpeedX = b.beltScrollX;
    belt.scrollSpeedY = b.beltScrollY;
    belt.SetEnabled(false);  // belts run only while something rides them
  }
  return section;
}

/// Where a model's body and its welded parts are drawn, in the vehicle's space (the belt's
/// top at y = 0, +Z its front): each box is its model's own size (art/make_models.py), so
/// that the parts land on the body where they belong on the finished car.
struct CarLook {
  const char* bodyModel;
  Vec3 bodyCentre;
  Vec3 bodySize;
};

CarLook CarLookOf(const std::string& modelName) {
  if (modelName == "Pickup") return {"car_body_pickup", Vec3(0, 0.5734f, 0), Vec3(1.524f, 0.8531f, 3.12f)};
  if (modelName == "Van") return {"car_body_van", Vec3(0, 0.8534f, 0), Vec3(1.524f, 1.4131f, 3.12f)};
  return {"car_body", Vec3(0, 0.6934f, 0), Vec3(1.524f, 1.0931f, 3.12f)};
}

struct PartLook {
  const char* model;
  Vec3 at;
  Vec3 size;
};

/// A welded part's place and model, by the kind its name says; `left` mirrors it across the car.
PartLook PartLookOf(const std::string& partName, bool left) {
  const float side = left ? -1.0f : 1.0f;
  const auto named = [&](const char* kind) { return partName.find(kind) != std::string::npos; };
  if (named("Cabin")) return {"car_cabin", Vec3(0, 0.97f, 0.07f), Vec3(1.4f, 0.54f, 1.06f)};
  if (named("TyreFront")) return {"car_tyre", Vec3(side * 0.74f, 0.28f, 0.95f), Vec3(0.2f, 0.541f, 0.541f)};
  if (named("TyreRear")) return {"car_tyre", Vec3(side * 0.74f, 0.28f, -0.95f), Vec3(0.2f, 0.541f, 0.541f)};
  if (named("Seats")) return {"car_seats", Vec3(0, 0.93f, 0.1f), Vec3(1.1f, 0.4613f, 0.462f)};
  if (named("Bonet")) return {"car_bonnet", Vec3(0, 0.737f, 1.08f), Vec3(1.42f, 0.073f, 0.84f)};
  if (named("Trunk")) return {"car_bonnet", Vec3(0, 0.737f, -1.2f), Vec3(1.42f, 0.073f, 0.58f)};
  if (named("WindShield")) return {"car_windshield", Vec3(0, 1.0f, 0.5f), Vec3(1.2f, 0.4604f, 0.3474f)};
  return {"car_door", Vec3(side * 0.77f, 0.51f, -0.03f), Vec3(0.05f, 0.36f, 1.12f)};
}

/// One vehicle: body, inactive weldable parts on both sides, paint jobs, paint effect and
/// the animations that bring it onto the line and drive it off.
GameObject& Vehicle(World& w, const FactoryVehicleModel& model, const std::string& name, Transform& parent,
                    Vec3 localPosition, float lineWorldX, const Materials& m) {
  GameObject& v = Node(w, name, &parent, localPosition);
  BoxCollider& box = v.AddComponent<BoxCollider>();
  box.size = Vec3(1.6f, 1.0f, 3.2f);
  box.center = Vec3(0, 0.5f, 0);
  References& refs = v.AddComponent<References>();
  refs.itemType = ItemType::vehicle;
  refs.itemState = ItemState::demaged;
  refs.cabinSize = PartLookOf("Cabin", false).size;  // a carried cabin copy keeps its welded size
  Animator& anim = v.AddComponent<Animator>();
  // The way in ends a little before the line stops the animator, so the vehicle rests at the pair.
  constexpr float kVehicleInClip = 1.0f;
  static_assert(kVehicleInClip <= CFGamePlay::kVehicleInWait, "the vehicle must arrive before the intake stops it");
  const char* in = CFGamePlay::kVehicleInState;
  const char* out = CFGamePlay::kVehicleOutState;
  anim.AddState(in, MoveClip(in, Vec3(0, 0, kQueueFrontZ), Vec3(0, 0, kFirstPairZ), kVehicleInClip));
  anim.AddState(out, MoveClip(out, Vec3(0, 0, kExitZ), Vec3(0, 0, kDriveOffZ), 3.0f));
  anim.SetEnabled(false);  // played only by the line
  v.AddComponent<TriggerHandler>().xPosition = lineWorldX;

  const CarLook look = CarLookOf(model.name);
  GameObject& body =
      Shape(w, "Body", &v.transform(), PrimitiveShape::Cube, look.bodyCentre, look.bodySize, m.vehiclePaint);
  body.GetComponent<MeshRenderer>()->SetSharedMaterials({m.vehiclePaint, m.vehicleTrim});
  kit::WithModel(body, look.bodyModel);
  refs.vehiclePaintInfo.push_back({&body, {0}, false, Color::White()});
  refs.vehiclePaintInfo.push_back({&body, {1}, true, Color{0.12f, 0.12f, 0.12f, 1}});

  auto side = [&](bool left, int count) {
    std::vector<Ref<GameObject>> parts;
    for (int i = 0; i < count; ++i) {
      const std::string partName = PartName(left, i, model.cabin, count);
      const bool tyre = partName.find("Tyre") != std::string::npos;
      const PartLook part = PartLookOf(partName, left);
      GameObject& g =
          Shape(w, partName, &v.transform(), PrimitiveShape::Cube, part.at, part.size, tyre ? m.tyre : m.vehiclePaint);
      kit::WithModel(g, part.model);
      g.AddComponent<WeldAblePartReferences>().partState = WeldAblePartReferences::PartState::unWelded;
      if (!tyre) refs.vehiclePaintInfo.push_back({&g, {0}, false, Color::White()});
      g.SetActive(false);  // shown once a robot has placed it
      parts.emplace_back(&g);
    }
    return parts;
  };
  refs.leftWeldAbleParts = side(true, model.leftParts);
  refs.rightWeldAbleParts = side(false, model.rightParts);

  GameObject& fxObj = Node(w, "PaintFX", &v.transform(), Vec3(0, 1.2f, 0));
  fxObj.transform().SetLocalScale(Vec3(0));
  ParticleEffect& fx = fxObj.AddComponent<ParticleEffect>();
  fx.playOnAwake = false;
  fx.loop = false;
  fx.duration = 1;
  // A mist of paint over the body rather than a few big blobs.
  fx.startSize = 0.35f;
  fx.startSpeed = 1.5f;
  fx.startLifetime = 0.6f;
  fx.emissionRate = 40;
  return v;
}

/// Small quick sparks at the torch; a fine mist of paint out of the gun's mouth (the spray
/// turned so that its up is the tip's forward).
void ToolEffectsLook(ParticleEffect& torch, ParticleEffect& spray) {
  torch.startSize = 0.12f;
  torch.startSpeed = 2.5f;
  torch.startLifetime = 0.35f;
  torch.emissionRate = 60;
  spray.transform().SetLocalEulerAngles(Vec3(90, 0, 0));
  spray.startSize = 0.3f;
  spray.startSpeed = 2.0f;
  spray.startLifetime = 0.45f;
  spray.emissionRate = 50;
}

/// One robot of `kind` for `spot`: pedestal, arm joints, gripper, spray nozzle, torch and
/// spray effects, trigger volume over the line, and the stop marker for handed-on vehicles.
// NOLINTNEXTLINE(readability-function-size): builder's data, one part of the robot after another
GameObject& Robot(World& w, int kind, int spot, Transform& parent, int armEntries, const FactoryBalance& b,
                  const Materials& m) {
  const float x = SideX(spot);
  const float z = PairZ(spot);
  GameObject& r = Node(w, "Robot" + std::to_string(kind) + "_" + std::to_string(spot), &parent, Vec3(x, 0, z),
                       Vec3(0, spot % 2 == 0 ? -90.0f : 90.0f, 0));
  kit::WithModel(Shape(w, "Pedestal", &r.transform(), PrimitiveShape::Cylinder, Vec3(0, 0.15f, 0),
                       Vec3(1.0f, 0.15f, 1.0f), m.steel),
                 "robot_pedestal");
  SphereCollider& trigger = r.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = kTriggerRadius;
  trigger.center = Vec3(0, 0.5f, kSideX);  // over the line: the robot faces it

  const auto& kindMat = m.robotKinds[static_cast<size_t>(kind)];
  std::vector<Ref<Transform>> joints;
  GameObject& base =
      Shape(w, "Base", &r.transform(), PrimitiveShape::Cylinder, Vec3(0, 0.4f, 0), Vec3(0.6f, 0.1f, 0.6f), kindMat);
  // The base turns the arm: at unit scale, so the joints below keep their shapes; the
  // model takes the turntable's size from the renderer's bounds.
  base.transform().SetLocalScale(Vec3(1));
  // Turntable and column up to the upper arm (the shoulder sits 0.6 up, the arm 0.5 above it).
  base.GetComponent<MeshRenderer>()->SetLocalBounds(Bounds{Vec3(0, 0.5f, 0), Vec3(0.3f, 0.6f, 0.3f)});
  kit::WithModel(base, "robot_base");
  joints.emplace_back(&base.transform());
  GameObject& shoulder = Node(w, "Shoulder", &base.transform(), Vec3(0, 0.6f, 0));
  kit::WithModel(Shape(w, "UpperArm", &shoulder.transform(), PrimitiveShape::Cube, Vec3(0, 0.5f, 0.3f),
                       Vec3(0.25f, 0.25f, 0.9f), kindMat),
                 "robot_arm");
  joints.emplace_back(&shoulder.transform());
  GameObject& elbow = Node(w, "Elbow", &shoulder.transform(), Vec3(0, 0.5f, 0.8f), Vec3(20, 0, 0));
  joints.emplace_back(&elbow.transform());
  GameObject& wrist = Node(w, "Wrist", &elbow.transform(), Vec3(0, 0, 0.7f), Vec3(-15, 0, 0));
  joints.emplace_back(&wrist.transform());
  // The forearm and the welding head are drawn by the elbow and the wrist themselves, so
  // they turn with the joints and the arm adds no object of its own.
  kit::DrawModel(elbow, "robot_forearm", Bounds{Vec3(0, 0, 0.35f), Vec3(0.1f, 0.1f, 0.4f)}, kindMat);
  kit::DrawModel(wrist, "robot_welder", Bounds{Vec3(0, 0, 0.2f), Vec3(0.12f, 0.12f, 0.2f)}, kindMat);
  Transform* tip = &wrist.transform();
  for (int j = 4; j < b.armJoints; ++j) {
    GameObject& extra = Node(w, "Joint" + std::to_string(j), tip, Vec3(0, 0, 0.3f));
    joints.emplace_back(&extra.transform());
    tip = &extra.transform();
  }
  GameObject& clutch = Node(w, "Clutch", tip, Vec3(0, 0, 0.45f));
  GameObject& fingerA =
      Shape(w, "FingerA", tip, PrimitiveShape::Cube, Vec3(0.12f, 0, 0.4f), Vec3(0.05f, 0.05f, 0.25f), m.steel);
  GameObject& fingerB =
      Shape(w, "FingerB", tip, PrimitiveShape::Cube, Vec3(-0.12f, 0, 0.4f), Vec3(0.05f, 0.05f, 0.25f), m.steel);
  kit::WithModel(fingerA, "robot_finger");
  kit::WithModel(fingerB, "robot_finger");
  GameObject& nozzle =
      Shape(w, "SprayNozzle", tip, PrimitiveShape::Cylinder, Vec3(0, 0, 0.35f), Vec3(0.1f, 0.15f, 0.1f), m.steel);
  kit::WithModel(nozzle, "spray_gun");
  nozzle.SetActive(false);
  ParticleEffect& torch = RobotEffect(w, "Torch", tip, Vec3(0, 0, 0.5f), false, 1, Color{1, 0.85f, 0.4f, 1});
  ParticleEffect& spray = RobotEffect(w, "Spray", tip, Vec3(0, 0, 0.5f), true, 1, Color::White());
  ToolEffectsLook(torch, spray);
  if (w.shownInWindow()) {
    // The arc's glow at the torch tip while the robot welds: a look, so the headless line
    // never builds it.
    GameObject& glow =
        Shape(w, "WeldGlow", &torch.transform(), PrimitiveShape::Sphere, Vec3(0, 0, -0.08f), Vec3(0.24f), m.lava);
    kit::WithModel(glow, "weld_glow");
    glow.AddComponent<WeldGlow>().torch = &torch;
  }
  GameObject& stop = Node(w, "VehicleStop", &r.transform(), Vec3(0));
  stop.transform().SetPosition(parent.TransformPoint(Vec3(0, 0, z - 1)));
  BoxCollider& stopBox = stop.AddComponent<BoxCollider>();
  stopBox.size = Vec3(1.6f, 1, 3.2f);
  stopBox.SetEnabled(false);  // a marker only: it never joins the physics
  ParticleEffect& spawn =
      RobotEffect(w, "SpawnFX", &r.transform(), Vec3(0, 0.2f, 0), false, 1, Color{0.6f, 0.9f, 1, 1});

  References& refs = r.AddComponent<References>();
  refs.itemType = ItemType::robot;
  for (int e = 0; e < armEntries; ++e) {
    References::RoboticArmInfo info;
    info.weldAblepartStartRotation = e % 2 == 0 ? Vec3(0) : Vec3(0, math::kPi / 2, 0);
    info.roboticArmPart = joints;
    for (int j = 0; j < static_cast<int>(joints.size()); ++j) {
      switch (j) {
        case 0: info.roboticArmPartRotation.emplace_back(0, -30.0f + 20.0f * static_cast<float>(e % 4), 0); break;
        case 1: info.roboticArmPartRotation.emplace_back(35.0f + 5.0f * static_cast<float>(e % 3), 0, 0); break;
        case 2: info.roboticArmPartRotation.emplace_back(-50, 0, 0); break;
        case 3: info.roboticArmPartRotation.emplace_back(25, 0, 0); break;
        default: info.roboticArmPartRotation.emplace_back(10, 0, 0); break;
      }
    }
    refs.roboticArmInfos.push_back(std::move(info));
  }

  Animator& anim = r.AddComponent<Animator>();
  auto pick = std::make_shared<AnimationClip>("RobotPickItem", 1.0f);
  pick->AddEuler("Base/Shoulder", 0, Vec3(0))
      .AddEuler("Base/Shoulder", 0.5f, Vec3(25, 0, 0))
      .AddEuler("Base/Shoulder", 1.0f, Vec3(10, 0, 0));
  auto paint = std::make_shared<AnimationClip>("RobotPaint", 1.0f, true);
  paint->AddEuler("Base", 0, Vec3(0, -15, 0))
      .AddEuler("Base", 0.5f, Vec3(0, 15, 0))
      .AddEuler("Base", 1.0f, Vec3(0, -15, 0));
  anim.AddState("RobotPickItem", pick).AddState("RobotPaint", paint);
  anim.SetEnabled(false);  // the arm is driven by its joints until a robot plays a state

  RoboticArmManager& arm = r.AddComponent<RoboticArmManager>();
  arm.weldStartWait = b.weldStartWait;
  arm.armsRotationWait = b.armsRotationWaitByKind[static_cast<size_t>(kind)];
  arm.weldTime = b.weldTimeByKind[static_cast<size_t>(kind)];
  arm.weldingParticles = &torch;
  arm.sprayParticles = &spray;
  arm.robotClutch = &clutch.transform();
  arm.sprayPart = &nozzle.transform();
  arm.grabingParts = {Ref<Transform>(&fingerA.transform()), Ref<Transform>(&fingerB.transform())};
  // A robot on an even spot welds both sides: alone on its pair it still finishes its
  // vehicles, also after a restart (the side a purchase gave it is not stored).
  arm.welderType = spot % 2 == 0 ? RoboticArmManager::WelderType::both : RoboticArmManager::WelderType::left;
  arm.spawnParticles = &spawn;
  arm.minWorkWithNextTwoAvaialable = b.minWorkWithNextTwo;
  arm.minWorkWithNextOneAavailable = b.minWorkWithNextOne;
  arm.grabbingPartsRotation = b.grabbingPartsRotation;

  r.SetActive(false);  // its spot shows the robot of the stored kind
  return r;
}

/// Sets the spark template on the FXManager, when the scene has one.
void OfferSparks(FXManager* fx, ParticleEffect& sparks) {
  if (fx) fx->sparksParticles = Ref<ParticleEffect>(&sparks);
}

RectTransform& Place(GameObject& obj, Vec2 anchor, Vec2 position, Vec2 size) {
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(anchor);
  rt.SetAnchoredPosition(position);
  rt.SetSize(size);
  return rt;
}

Button& ScreenButton(World& w, const std::string& name, const std::string& label, Transform& parent, Vec2 anchor,
                     Vec2 position) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  Place(obj, anchor, position, kScreenButtonSize);
  obj.AddComponent<Image>().sprite = "button_bg";
  Button& button = obj.AddComponent<Button>();
  Text& text = w.CreateGameObject(name + "Label", &obj.transform()).AddComponent<Text>();
  text.text = label;
  text.SetColor(Color{0.16f, 0.15f, 0.2f, 1});  // dark ink on the cream button face
  return button;
}

/// Words over a screen button's corner of the screen, saying once what the button does
/// (window only): a dark card hung from the same corner, above the button.
void AddFirstSightHint(World& w, Button& button, Transform& parent, Vec2 anchor, float side, const std::string& words,
                       const std::string& seenKey) {
  // Above the window's area row, one card at each side of the screen.
  constexpr Vec2 kCard{480, 130};
  GameObject& card = w.CreateGameObject(button.gameObject().name + "Hint", &parent);
  Place(card, anchor, Vec2(side * (kScreenButtonMargin + kCard.x * 0.5f), kScreenButtonsY + 360), kCard);
  Image& face = card.AddComponent<Image>();
  face.sprite = "panel";
  face.raycastTarget = false;
  face.SetColor(Color{0.08f, 0.1f, 0.17f, 0.94f});
  GameObject& textObj = w.CreateGameObject(card.name + "Text", &card.transform());
  Place(textObj, Vec2(0.5f, 0.5f), Vec2(0, 0), kCard - Vec2(36, 12));
  Text& text = textObj.AddComponent<Text>();
  text.text = words;
  text.fontSize = 30;
  text.raycastTarget = false;
  text.SetColor(Color{1, 0.97f, 0.88f, 1});
  card.SetActive(false);  // the hint shows it; its button may wake only later
  FirstSightHint& hint = button.gameObject().AddComponent<FirstSightHint>();
  hint.card = &card;
  hint.seenKey = seenKey;
  hint.afterKey = "TutorialShown";  // the tutorial has the player's eyes first
}

/// What the steps of BuildFactoryArea share.
struct Hall {
  World& w;
  const FactoryBalance& b;
  const FactoryAreaWiring& wiring;
  const Materials& m;
  FactoryArea& area;
  Transform& rt;
};

int SpotCount(const Hall& h) { return static_cast<int>(h.b.spotStartKinds.size()); }

void AddReferencePoints(Hall& h) {
  GameObject& queueFront = Node(h.w, "QueueFront", &h.rt, Vec3(0, 0, kQueueFrontZ));
  GameObject& firstStop = Node(h.w, "FirstStop", &h.rt, Vec3(0, 0, kFirstPairZ));
  GameObject& lineAxis = Node(h.w, "LineAxis", &h.rt, Vec3(0, 0, 0));
  GameObject& exit = Node(h.w, "Exit", &h.rt, Vec3(0, 0, kExitZ));
  for (GameObject* p : {&queueFront, &firstStop, &lineAxis, &exit}) h.area.positions.emplace_back(&p->transform());
}

void AddConveyors(Hall& h) {
  const float lastPairZ = PairZ(SpotCount(h) - 1);
  h.area.startConveyor =
      &ConveyorSection(h.w, "StartConveyor", h.rt, kQueueFrontZ - kQueueSpacing * 3, kFirstPairZ - 3, h.b, h.m);
  h.area.robotsConveyor = &ConveyorSection(h.w, "RobotsConveyor", h.rt, kFirstPairZ - 3, lastPairZ + 3, h.b, h.m);
  h.area.endConveyor = &ConveyorSection(h.w, "EndConveyor", h.rt, lastPairZ + 3, kExitZ + 2, h.b, h.m);
}

/// The line controller, with its intake trigger on the trucks' road.
CFGamePlay& AddLineController(Hall& h) {
  GameObject& lineObj = Node(h.w, "CarFactoryLine", &h.rt, kIntake);
  BoxCollider& intake = lineObj.AddComponent<BoxCollider>();
  intake.isTrigger = true;
  intake.size = Vec3(4, 3, 6);
  intake.center = Vec3(0, 1.5f, 0);
  h.area.intakeTrigger = &intake;
  CFGamePlay& line = lineObj.AddComponent<CFGamePlay>();
  h.area.line = &line;
  line.numberOfRobotsInLine = SpotCount(h);
  line.maxResources = h.b.startResources;
  line.minScrapToCount = h.b.minScrapToCount;
  line.forceIndexToUnlock = h.b.forceIndexToUnlock;
  line.startConveyor = h.area.startConveyor;
  line.robotsConveyor = h.area.robotsConveyor;
  line.endConveyor = h.area.endConveyor;
  GameObject& loading = Node(h.w, "LoadingPosition", &h.rt, kLoading);
  h.area.loadingPosition = &loading.transform();
  line.loadingPosition = &loading.transform();
  return line;
}

void AddMeltingMachine(Hall& h, CFGamePlay& line) {
  World& w = h.w;
  const Materials& m = h.m;
  GameObject& tilt = Shape(w, "MeltingMachine", &h.rt, PrimitiveShape::Cube, kMachine, Vec3(2, 2, 2), m.machine);
  kit::WithModel(tilt, "machine");
  h.area.meltingMachine = &tilt;
  line.tiltMachine = &tilt;
  line.lavaMaterial = m.lava;
  line.normalMaterial = m.machine;
  GameObject& blast = Node(w, "Blast", &h.rt, kMachine + Vec3(0, 1.5f, 0));
  ParticleEffect& blastFx = blast.AddComponent<ParticleEffect>();
  blastFx.playOnAwake = false;
  blastFx.loop = false;
  blastFx.duration = 1;
  blastFx.startColor = Color{1, 0.5f, 0.1f, 1};
  blast.SetActive(false);
  line.blastParticles = &blast;
  GameObject& lavaOut = kit::WithModel(
      Shape(w, "LavaOut", &h.rt, PrimitiveShape::Cube, kMachine + Vec3(-1.5f, 0, 0), Vec3(0, 0.2f, 0.3f), m.lava),
      "lava_stream");
  lavaOut.SetActive(false);
  line.lavaOut = &lavaOut;
  GameObject& lavaBelt = kit::WithModel(
      Shape(w, "LavaConveyor", &h.rt, PrimitiveShape::Cube, kMachine + Vec3(-3, -0.8f, 0), Vec3(2, 0.2f, 0.6f), m.lava),
      "lava_conveyor");
  MeltingAnimator(lavaBelt);
  line.conveyorLava = &lavaBelt;
  GameObject& molten = kit::WithModel(
      Shape(w, "MeltingMetal", &h.rt, PrimitiveShape::Sphere, kMachine + Vec3(0, 1.1f, 0), Vec3(0.8f), m.lava),
      "molten_metal");
  line.meltingMetal = &MeltingAnimator(molten);

  GameObject& popUp = Node(w, "DollarPopUp", &h.rt, Vec3(0, 2, kExitZ - 4));
  line.dollarPopUpPos = &popUp;
}

/// One inactive template per model, and the waiting queue. Returns the most parts a model has.
int AddVehicles(Hall& h, CFGamePlay& line) {
  GameObject& vehiclesParent = Node(h.w, "Vehicles", &h.rt, Vec3(0));
  const float lineX = h.wiring.position.x;
  int maxParts = 0;
  for (size_t k = 0; k < h.b.vehicleModels.size(); ++k) {
    const FactoryVehicleModel& model = h.b.vehicleModels[k];
    maxParts = std::max(maxParts, model.leftParts + model.rightParts);
    GameObject& t = Vehicle(h.w, model, model.name + "Template", vehiclesParent.transform(),
                            Vec3(0, 0, kQueueFrontZ - kQueueSpacing * 4), lineX, h.m);
    t.SetActive(false);  // never a working vehicle itself
    h.area.templates.emplace_back(&t.transform());
    line.dummyVehicles.emplace_back(&t.transform());
  }
  for (size_t q = 0; q < h.b.queueModels.size(); ++q) {
    const FactoryVehicleModel& model = h.b.vehicleModels[static_cast<size_t>(h.b.queueModels[q])];
    GameObject& v = Vehicle(h.w, model, model.name + std::to_string(q), vehiclesParent.transform(),
                            Vec3(0, 0, kQueueFrontZ - kQueueSpacing * static_cast<float>(q)), lineX, h.m);
    line.vehicles.emplace_back(&v.transform());
  }
  return maxParts;
}

/// Robots kind-major (kind k on spot s at k * spots + s), then the spots that hold them.
void AddRobotsAndSpots(Hall& h, CFGamePlay& line, int maxParts) {
  const int spotCount = SpotCount(h);
  std::vector<std::vector<GameObject*>> robotsBySpot(static_cast<size_t>(spotCount));
  GameObject& robotsParent = Node(h.w, "Robots", &h.rt, Vec3(0));
  for (int kind = 0; kind < kRobotKinds; ++kind) {
    for (int s = 0; s < spotCount; ++s) {
      GameObject& r = Robot(h.w, kind, s, robotsParent.transform(), maxParts, h.b, h.m);
      robotsBySpot[static_cast<size_t>(s)].push_back(&r);
      h.area.robots.emplace_back(&r);
      line.allRoboticArms.emplace_back(&r);
    }
  }
  for (int s = 0; s < spotCount; ++s) {
    GameObject& spotObj = Node(h.w, "Spot" + std::to_string(s), &h.rt, Vec3(SideX(s), 0.02f, PairZ(s)), Vec3(90, 0, 0));
    SpriteRenderer& ring = spotObj.AddComponent<SpriteRenderer>();
    ring.sprite = "spot_ring";
    ring.size = Vec2(1.6f, 1.6f);
    GameObject& plus = Node(h.w, "Marker", &spotObj.transform(), Vec3(0, 0, -0.01f));
    plus.AddComponent<SpriteRenderer>().sprite = "spot_plus";
    SpotReferences& spot = spotObj.AddComponent<SpotReferences>();
    for (GameObject* r : robotsBySpot[static_cast<size_t>(s)]) spot.robotsAtThisSpot.emplace_back(&r->transform());
    spot.objectIndex = h.b.spotStartKinds[static_cast<size_t>(s)];
    h.area.spots.emplace_back(&spot);
    line.spotReferences.emplace_back(&spot);
  }
}

/// The spark template the welds copy.
void AddSparks(Hall& h) {
  GameObject& sparksObj = Node(h.w, "WeldSparks", &h.rt, Vec3(0, -5, 0));
  ParticleEffect& sparks = sparksObj.AddComponent<ParticleEffect>();
  sparks.playOnAwake = false;
  sparks.loop = false;
  sparks.duration = 1;
  sparks.startColor = Color{1, 0.9f, 0.5f, 1};
  sparksObj.SetActive(false);
  h.area.sparks = &sparksObj;
  OfferSparks(h.wiring.fxManager, sparks);
}

/// The merge manager and the two upgrades, wired to the panel's buttons.
void AddUpgrades(Hall& h) {
  GameObject& mergeObj = Node(h.w, "MergeManager", &h.rt, Vec3(0));
  h.area.merge = &mergeObj.AddComponent<MergeManager>();
  GameObject& upgrades = Node(h.w, "FactoryUpgrades", &h.rt, Vec3(0));
  RobotUpgradeManager& speed = upgrades.AddComponent<RobotUpgradeManager>();
  speed.coinsRequired = h.b.robotSpeedPrices;
  speed.maxLevel = h.b.robotSpeedMaxLevel;
  speed.incrementFactor = h.b.robotSpeedIncrement;
  h.area.robotUpgrade = &speed;
  AddRobotUpgradeManager& addRobot = upgrades.AddComponent<AddRobotUpgradeManager>();
  addRobot.coinsRequired = h.b.addRobotPrices;
  addRobot.maxLevel = h.b.addRobotMaxLevel;
  h.area.addRobotUpgrade = &addRobot;
  if (Button* buy = h.wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton))
    buy->onClick.AddListener(addRobot, &AddRobotUpgradeManager::BuyLevel);
  if (Button* buy = h.wiring.panel.ButtonAt(UIRefs::TaskSpecificUI::kSpeedButton))
    buy->onClick.AddListener(speed, &RobotUpgradeManager::BuyLevel);
}

/// The merge and max-speed buttons and the stock label, when the scene has a canvas.
void AddScreenWidgets(Hall& h, CFGamePlay& line) {
  if (!h.wiring.uiParent) return;
  World& w = h.w;
  Transform& ui = *h.wiring.uiParent;
  // Hung from the bottom corners, not the centre: on the narrowest screen (720 UI pixels
  // wide) two buttons spread from the middle would run off its sides. The area row sits
  // above them in portrait and between them in landscape (see ScreenLayout).
  const float inset = kScreenButtonMargin + kScreenButtonSize.x * 0.5f;
  Button& merge = ScreenButton(w, "MergeButton", "Merge", ui, Vec2(0, 0), Vec2(inset, kScreenButtonsY));
  h.area.mergeButton = &merge;
  h.area.merge->mergeButton = &merge;
  Button& max = ScreenButton(w, "MaxSpeedButton", "Max speed", ui, Vec2(1, 0), Vec2(-inset, kScreenButtonsY));
  max.onClick.AddListener(line, &CFGamePlay::SetMaxSpeed);
  h.area.maxSpeedButton = &max;
  if (w.shownInWindow()) {
    AddFirstSightHint(w, merge, ui, Vec2(0, 0), 1,
                      "Merge: two robots of the same kind side by side become one robot of the next kind",
                      "HintSeenMerge");
    AddFirstSightHint(w, max, ui, Vec2(1, 0), -1,
                      "Taps speed up the car line. Max speed keeps taps from changing it; press again to let go",
                      "HintSeenMaxSpeed");
  }
  Text& stockText = *productionkit::StockLabel(w, "FactoryStockText", &ui, 170, "Factory blocks");
  stockText.text.clear();  // blank until the line first counts its stock
  h.area.resourcesText = &stockText;
  line.resourcesText = &stockText;
}

/// Things that keep turning in the hall, and a forklift doing its rounds beside the line.
void AddMovingProps(Hall& h) {
  World& w = h.w;
  const Materials& m = h.m;
  // The fan's box takes its model's height (motor and rod); the blades sweep where they did.
  GameObject& fan = kit::WithModel(
      Shape(w, "CeilingFan", &h.rt, PrimitiveShape::Cube, Vec3(0, 9.1f, 13), Vec3(6, 0.5f, 0.44f), m.steel),
      "ceiling_fan");
  // Drawn four blades wide: the box stays the two blades' sweep it always was.
  fan.GetComponent<MeshRenderer>()->SetLocalBounds(Bounds{Vec3(0), Vec3(0.5f, 0.5f, 0.5f * 6 / 0.44f)});
  fan.AddComponent<rotation>().rotationSpeed = Vec3(0, 90, 0);
  // The sign's box takes in its post: the board turns 5 m up, where it did.
  GameObject& sign = kit::WithModel(
      Shape(w, "FactorySign", &h.rt, PrimitiveShape::Cube, Vec3(-6, 2.75f, -2), Vec3(2, 5.5f, 0.12f), m.steel),
      "factory_sign");
  Rotate& turning = sign.AddComponent<Rotate>();
  turning.speed = 1;
  turning.eulerAngles = Vec3(0, 45, 0);
  // The beacon turns on a post of its own: its box runs from the floor up to the lamp.
  GameObject& lamp = kit::WithModel(Shape(w, "WarningLamp", &h.rt, PrimitiveShape::Sphere,
                                          Vec3(-4, 1.6f, kFirstPairZ - 3), Vec3(0.5f, 3.2f, 0.5f), m.lava),
                                    "warning_lamp");
  Rotator& sweep = lamp.AddComponent<Rotator>();
  sweep.rotateType = Rotator::RotateType::halfRotation;
  sweep.xRot = 0;
  sweep.yRot = 2;
  sweep.zRot = 0;

  GameObject& forklift =
      Shape(w, "Forklift", &h.rt, PrimitiveShape::Cube, Vec3(-8, 0.5f, -2), Vec3(1, 1, 1.6f), m.robotKinds[0]);
  kit::WithModel(forklift, "forklift");
  SphereCollider& feeler = forklift.AddComponent<SphereCollider>();
  feeler.isTrigger = true;
  feeler.radius = 0.6f;
  WaypointController& rounds = forklift.AddComponent<WaypointController>();
  rounds.movementSpeed = 2;
  rounds.rotationSpeed = 2;
  const Vec3 corners[] = {{-8, 0.5f, 26}, {-14, 0.5f, 26}, {-14, 0.5f, -2}, {-8, 0.5f, -2}};
  for (int k = 0; k < 4; ++k) {
    GameObject& wp = Node(w, "ForkliftWaypoint" + std::to_string(k), &h.rt, corners[k]);
    BoxCollider& mark = wp.AddComponent<BoxCollider>();
    mark.isTrigger = true;
    mark.size = Vec3(1.5f);
    rounds.allWayPoints.emplace_back(&wp.transform());
  }
}

/// The roof's trusses over the line, high above the hall's walls (window only: a look): the
/// ceiling fan hangs from their ridge.
void AddHallRoof(Hall& h) {
  if (!h.w.shownInWindow()) return;
  GameObject& roof = Node(h.w, "HallRoof", &h.rt, Vec3(0, 9.2f, 16));
  kit::DrawModel(roof, "hall_roof", Bounds{Vec3(0), Vec3(8.0316f, 1.3054f, 15.2f)});
}

/// The scene's shared settings that belong to this line, and the dollar sign if none exists.
void ShareLineSettings(Hall& h) {
  GameManager* gm = h.wiring.gameManager;
  if (!gm) return;
  gm->positions = h.area.positions;
  gm->vehicleWeldBonus = h.b.vehicleWeldBonus;
  gm->gameSpeedInc = h.b.gameSpeedInc;
  gm->maxSpeed = h.b.maxSpeed;
  gm->resetTime = h.b.resetTime;
  gm->vehicleColors = h.b.vehicleColors;
  // The scene is authored as playing: the hall's waypoint movers (the forklift's rounds) move
  // only while the game state is not `start`.
  gm->gameState = GameManager::GameState::playing;
  if (gm->dollarSign) return;
  GameObject& dollar = Node(h.w, "DollarSign", &h.rt, Vec3(0, 2, kExitZ - 4));
  SpriteRenderer& d = dollar.AddComponent<SpriteRenderer>();
  d.sprite = "dollar";
  d.color = Color{0.3f, 0.9f, 0.3f, 1};
  dollar.SetActive(false);
  h.area.dollarSign = &dollar;
  gm->dollarSign = &dollar;
}

}  // namespace

RoboticArmManager* FactoryArea::robot(int kind, int spot) const {
  const size_t at = static_cast<size_t>(kind * spotCount() + spot);
  if (kind < 0 || spot < 0 || spot >= spotCount() || at >= robots.size() || !robots[at]) return nullptr;
  return robots[at]->GetComponent<RoboticArmManager>();
}

FactoryArea BuildFactoryArea(World& world, const FactoryBalance& b, const FactoryAreaWiring& wiring) {
  FactoryArea area;
  if (const std::string problem = b.Problem(); !problem.empty()) {
    Log::Error("Factory balance: " + problem);
    if (b.vehicleModels.empty() || b.queueModels.empty() || b.spotStartKinds.empty() ||
        b.armsRotationWaitByKind.size() < kRobotKinds || b.weldTimeByKind.size() < kRobotKinds)
      return area;  // nothing sensible can be built without these
  }
  world.Build([&](World& w) {
    const Materials m;
    GameObject& root = Node(w, "CarFactory", nullptr, wiring.position);
    area.root = &root;
    Shape(w, "Floor", &root.transform(), PrimitiveShape::Plane, Vec3(0, -0.03f, 10), Vec3(1.6f, 1, 4.4f),
          m.floor);  // the hall's floor: over the land's pad, under the belts' tops
    Hall hall{w, b, wiring, m, area, root.transform()};
    AddReferencePoints(hall);
    AddConveyors(hall);
    CFGamePlay& line = AddLineController(hall);
    AddMeltingMachine(hall, line);
    const int maxParts = AddVehicles(hall, line);
    AddRobotsAndSpots(hall, line, maxParts);
    AddSparks(hall);
    AddUpgrades(hall);
    AddScreenWidgets(hall, line);
    AddMovingProps(hall);
    ShareLineSettings(hall);
    AddHallRoof(hall);
  });
  return area;
}

}  // namespace fy
