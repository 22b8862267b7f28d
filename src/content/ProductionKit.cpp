#include "content/ProductionKit.h"

#include "core/LockedLot.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"

namespace fy::productionkit {

namespace {

/// Height of a locked lot's tap volume: above the board and its lock.
constexpr float kLotTapHeight = 7;

}  // namespace

ParticleEffect& Effect(World& w, std::string name, Transform* parent, Vec3 position, bool loop, float duration,
                       Color color, bool hidden) {
  GameObject& obj = Node(w, std::move(name), parent, position);
  ParticleEffect& fx = obj.AddComponent<ParticleEffect>();
  // A looping effect starts by itself once its object is active, so showing the object is enough.
  // A one-shot effect has to be played explicitly.
  fx.playOnAwake = loop;
  fx.loop = loop;
  fx.duration = duration;
  fx.startColor = color;
  // Shared defaults, about 24 particles alive at once (30 per second for 0.8 seconds); a caller
  // wanting another look overrides them on the returned effect.
  fx.startLifetime = 0.8f;
  fx.emissionRate = 30;
  if (hidden) obj.SetActive(false);
  return fx;
}

WorldText& LockedLook(World& w, const std::string& name, Transform* parent, const LockedLotPlace& place, int tapLayer) {
  GameObject& sign = Node(w, name, parent, place.center);
  Transform& st = sign.transform();
  // A see-through grey sheet turned to face up, just above the land and the piers and below
  // anything that stands on the lot (water and roads show through it, greyed): a flat face,
  // not a thin box whose edges flicker at a grazing view.
  Shape(w, name + "Ground", &st, PrimitiveShape::Quad, Vec3(0, 0.05f, 0), Vec3(place.size.x, place.size.y, 1),
        MakeMaterial(name + "Ground", Color{0.3f, 0.3f, 0.32f, 0.55f}), Vec3(90, 0, 0));
  const Vec2 half = place.size * 0.5f;
  int corner = 0;
  for (const float x : {-half.x, half.x})
    for (const float z : {-half.y, half.y}) {
      // A red post under a white cap: two shapes stacked, never one through the other.
      const std::string post = name + "Corner" + std::to_string(corner++);
      Shape(w, post, &st, PrimitiveShape::Cylinder, Vec3(x, 0.5f, z), Vec3(0.35f, 0.5f, 0.35f),
            Color{0.85f, 0.2f, 0.15f, 1});
      Shape(w, post + "Cap", &st, PrimitiveShape::Cylinder, Vec3(x, 1.1f, z), Vec3(0.35f, 0.1f, 0.35f), Color::White());
    }

  // The board, its post and its lock stand square to the world whatever the area's turn,
  // so that the price faces the viewing points (all of them look along +z).
  GameObject& stand = Node(w, name + "Stand", &st, place.board - place.center);
  stand.transform().SetRotation(Quat(1, 0, 0, 0));
  Transform& bt = stand.transform();
  Shape(w, name + "Post", &bt, PrimitiveShape::Cylinder, Vec3(0, 1.5f, 0), Vec3(0.2f, 1.5f, 0.2f),
        Color{0.35f, 0.25f, 0.15f, 1});
  kit::WithModel(Shape(w, name + "Board", &bt, PrimitiveShape::Cube, Vec3(0, 3.5f, 0), Vec3(3, 1.5f, 0.2f),
                       Color{0.95f, 0.8f, 0.2f, 1}),
                 "price_board");
  // The padlock sits on the board: a body and a shackle of three bars. The bar is wider and
  // deeper than the legs it joins, so no two faces share a plane.
  const Color steel{0.3f, 0.3f, 0.33f, 1};
  Shape(w, name + "LockBody", &bt, PrimitiveShape::Cube, Vec3(0, 4.75f, 0), Vec3(0.9f, 0.7f, 0.35f),
        Color{0.8f, 0.6f, 0.15f, 1});
  for (const float x : {-0.27f, 0.27f})
    Shape(w, name + "LockShackle", &bt, PrimitiveShape::Cube, Vec3(x, 5.3f, 0), Vec3(0.14f, 0.5f, 0.14f), steel);
  Shape(w, name + "LockTop", &bt, PrimitiveShape::Cube, Vec3(0, 5.55f, 0), Vec3(0.74f, 0.16f, 0.18f), steel);

  // A direct child of the sign (what hides the sign hides it), placed on the board's face.
  GameObject& label = Node(w, "Price", &st, Vec3(0));
  label.transform().SetPosition(bt.TransformPoint(Vec3(0, 3.5f, -0.15f)));
  label.transform().SetRotation(Quat(1, 0, 0, 0));
  WorldText& text = label.AddComponent<WorldText>();
  text.characterSize = 1.1f;  // >= 24 px high on a 1920 px tall screen from the viewing point
  text.SetColor(Color::Black());

  BoxCollider& tap = sign.AddComponent<BoxCollider>();
  tap.isTrigger = true;
  tap.center = Vec3(0, kLotTapHeight * 0.5f, 0);
  tap.size = Vec3(place.size.x, kLotTapHeight, place.size.y);
  tap.layer = tapLayer;
  tap.collisionMask = 0;  // meets nothing: only rays find it
  sign.AddComponent<LockedLot>();
  return text;
}

Text* StockLabel(World& w, std::string name, Transform* uiParent, float fromTop, const std::string& caption) {
  // Returns before creating anything, so callers must be ready for a null label.
  if (!uiParent) return nullptr;
  // The name is moved away here, which is why the caption's name is built from obj.name further
  // down.
  GameObject& obj = w.CreateGameObject(std::move(name), uiParent);
  RectTransform& rt = RectTransform::Of(obj);
  // Anchored to the top right corner, so distances from the top and right become negative: fromTop
  // = 240 gives y = -240.
  rt.SetAnchor(Vec2(1, 1));
  rt.SetAnchoredPosition(Vec2(-90, -fromTop));
  rt.SetSize(Vec2(140, 60));
  Text& text = obj.AddComponent<Text>();
  text.text = "0";
  text.alignment = Text::Alignment::Left;
  // The caption hangs off the count's left edge, right-aligned against it.
  GameObject& label = w.CreateGameObject(obj.name + "Caption", &obj.transform());
  // Anchoring to the count's left edge with the pivot on the caption's right edge makes the
  // caption grow leftwards, leaving a gap of 14.
  RectTransform& lr = RectTransform::Of(label);
  lr.SetAnchor(Vec2(0, 0.5f));
  lr.SetPivot(Vec2(1, 0.5f));
  lr.SetAnchoredPosition(Vec2(-14, 0));
  lr.SetSize(Vec2(280, 60));
  Text& captionText = label.AddComponent<Text>();
  captionText.text = caption;
  captionText.fontSize = 30;
  captionText.alignment = Text::Alignment::Right;
  captionText.SetColor(Color{0.9f, 0.93f, 1, 0.9f});
  return &text;
}

Animator& Furnace(World& w, const std::string& name, Transform* parent, Vec3 position) {
  GameObject& furnace = Node(w, name, parent, position);
  kit::WithModel(Shape(w, name + "Body", &furnace.transform(), PrimitiveShape::Cylinder, Vec3(0, 1.5f, 0),
                       Vec3(2.5f, 1.5f, 2.5f), Color{0.3f, 0.3f, 0.32f, 1}),
                 "furnace");
  Shape(w, "Glow", &furnace.transform(), PrimitiveShape::Sphere, Vec3(0, 3.2f, 0), Vec3(0.2f),
        Color{1, 0.45f, 0.1f, 1});
  auto melting = std::make_shared<AnimationClip>("Melting", 1.0f, true);
  melting->AddScale("Glow", 0, Vec3(0.6f)).AddScale("Glow", 0.5f, Vec3(1.1f)).AddScale("Glow", 1, Vec3(0.6f));
  auto idle = std::make_shared<AnimationClip>("Idle");
  idle->AddScale("Glow", 0, Vec3(0.2f));
  Animator& anim = furnace.AddComponent<Animator>();
  anim.AddState("Idle", idle).AddState("Melting", melting);
  anim.DeclareBool("EnableMeltingSteel", false);
  anim.AddTransition({"Idle", "EnableMeltingSteel", true, "Melting"});
  anim.AddTransition({"Melting", "EnableMeltingSteel", false, "Idle"});
  anim.defaultState = "Idle";
  return anim;
}

ShipDevelopment::CraneManager& Crane(World& w, const std::string& name, Transform* parent, Vec3 position,
                                     bool frontCrane, float developmentGap) {
  const Color steel{0.9f, 0.75f, 0.1f, 1};
  GameObject& crane = Node(w, name, parent, position);
  kit::WithModel(
      Shape(w, "Tower", &crane.transform(), PrimitiveShape::Cylinder, Vec3(0, 4, 0), Vec3(0.8f, 4, 0.8f), steel),
      "crane_tower");
  GameObject& arm = Node(w, "Arm", &crane.transform(), Vec3(0, 8, 0));
  kit::WithModel(Shape(w, "Beam", &arm.transform(), PrimitiveShape::Cube, Vec3(0, 0, 3), Vec3(0.5f, 0.5f, 6.5f), steel),
                 "crane_beam");
  GameObject& hook = Node(w, "Hook", &arm.transform(), Vec3(0, -1, 6));
  kit::WithModel(Shape(w, "HookBlock", &hook.transform(), PrimitiveShape::Cube, Vec3(0, 0.3f, 0), Vec3(0.3f),
                       Color{0.2f, 0.2f, 0.2f, 1}),
                 "hook_block");
  ParticleEffect& sparks = Effect(w, "WorkingSparks", &hook.transform(), Vec3(0), true, 1, Color{1, 0.9f, 0.4f, 1});

  auto& manager = crane.AddComponent<ShipDevelopment::CraneManager>();
  manager.partToRotate = &arm.transform();
  manager.hook = &hook.transform();
  manager.frontCrane = frontCrane;
  manager.developmentGap = developmentGap;
  manager.particles = {Ref<GameObject>(&sparks.gameObject())};
  return manager;
}

std::vector<std::shared_ptr<Material>> CraneMaterials(const std::string& prefix, int levels) {
  static const Color palette[] = {
      {0.9f, 0.75f, 0.1f, 1},   {0.2f, 0.6f, 0.95f, 1}, {0.2f, 0.8f, 0.35f, 1},
      {0.85f, 0.25f, 0.25f, 1}, {0.6f, 0.3f, 0.85f, 1}, {0.95f, 0.95f, 0.95f, 1},
  };
  constexpr int kColours = static_cast<int>(sizeof(palette) / sizeof(palette[0]));
  std::vector<std::shared_ptr<Material>> out;
  // Names count from 1 while the palette is indexed from 0 and wraps around, so a seventh level
  // reuses the first colour. Zero levels give an empty list.
  for (int k = 0; k < levels; ++k) out.push_back(MakeMaterial(prefix + std::to_string(k + 1), palette[k % kColours]));
  return out;
}

}  // namespace fy::productionkit
