#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/BuilderKit.h"
#include "core/UIRefs.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

class AnimationClip;
class Animator;
class GameObject;
class Material;
class ParticleEffect;
class Text;
class Transform;
class World;
class WorldText;

namespace ShipDevelopment {
class CraneManager;
}

/// Where a production area goes and what of the interface it uses.
struct ProductionAreaWiring {
  /// The area's upgrade panel; its buttons 0 and 1 get the area's purchase handlers.
  UIRefs::TaskSpecificUI panel;
  /// Parent of the area's stock label (a canvas or a panel); the label is left out without one.
  Transform* uiParent = nullptr;
  /// World position of the area's root, whose box trigger must straddle the trucks' road.
  Vec3 position{0, 0, 0};
  /// Physics layer of the locked lot's tap volume (the layer of every tap volume).
  int tapLayer = 30;
};

/// Where a locked area's lot lies and where its price board stands, local to the area's root.
struct LockedLotPlace {
  /// Centre of the lot on the ground, and its size along x and z.
  Vec3 center{0, 0, 0};
  Vec2 size{16, 16};
  /// Foot of the price board.
  Vec3 board{0, 0, 0};
};

/// Small builders shared by the power house, ship dock and plane hangar content. Positions
/// are local to `parent` (world ones for roots).
namespace productionkit {

using kit::HoldClip;
using kit::MoveClip;
using kit::Node;
using kit::Shape;
/// A one-shot or looping particle effect that waits to be played, on an object that starts
/// inactive when `hidden`.
ParticleEffect& Effect(World& w, std::string name, Transform* parent, Vec3 position, bool loop, float duration,
                       Color color, bool hidden = true);
/// The look of a locked area, all under one object `name` (the sign: hidden once the area is
/// bought): greyed ground over the lot with a striped post at each corner, a price board
/// on a post with a padlock on top, and a tap volume over the whole lot (a LockedLot whose
/// purchase the caller sets; on layer `tapLayer`, meeting nothing). The price label
/// "Price" is a direct child of the sign; returns it.
WorldText& LockedLook(World& w, const std::string& name, Transform* parent, const LockedLotPlace& place, int tapLayer);
/// A stock count at the screen's top right under `uiParent` (null when there is none), with
/// `caption` drawn to its left; returns the count's text.
Text* StockLabel(World& w, std::string name, Transform* uiParent, float fromTop, const std::string& caption);
/// A furnace whose glow pulses while the bool "EnableMeltingSteel" is on.
Animator& Furnace(World& w, const std::string& name, Transform* parent, Vec3 position);
/// A dock crane: a tower, an arm pivot ("Arm") carrying a beam and a hook ("Arm/Hook") with
/// working sparks (hidden until it carries a part).
ShipDevelopment::CraneManager& Crane(World& w, const std::string& name, Transform* parent, Vec3 position,
                                     bool frontCrane, float developmentGap);
/// One material per crane level, in level order.
std::vector<std::shared_ptr<Material>> CraneMaterials(const std::string& prefix, int levels);

}  // namespace productionkit
}  // namespace fy
