#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Bounds.h"

namespace fy {

class Material;

/// Base of everything the view draws: material slots, bounds and visibility. Not a
/// component of its own; see MeshRenderer and SpriteRenderer.
///
/// Materials: each slot holds a shared material. Reading or writing through material() or
/// materials() gives this renderer its own copy of the slot the first time (other renderers
/// keep the shared one); sharedMaterial() reaches the shared one and changes every renderer
/// that uses it. A copy made by Instantiate shares what the original holds and makes its
/// own copy on its own first write.
class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = default;

  /// Bounds of what is drawn, in the object's local space.
  virtual Bounds localBounds() const = 0;
  /// World-space axis-aligned bounds (local bounds through the object's transform).
  Bounds bounds() const;
  /// True when enabled and active and the world bounds are at least partly inside the main
  /// camera's view. Computed on each read from the camera's frustum, so it works headless;
  /// false when there is no main camera.
  bool isVisible() const;

  /// Slot 0's shared material (null when there are no slots).
  std::shared_ptr<Material> sharedMaterial() const;
  /// Puts a shared material in slot 0 (adding the slot if needed).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  /// Replaces every slot with shared materials.
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  /// This renderer's own material in slot 0, copied from the shared one on first use (a
  /// default white material when there is none). The reference lives as long as the slot.
  Material& material();
  /// Own copies of every slot (copied on first use), the same as material() per slot.
  const std::vector<std::shared_ptr<Material>>& materials();
  /// True once slot `slot` holds this renderer's own copy.
  bool HasOwnMaterial(int slot = 0) const;
  int materialCount() const { return static_cast<int>(materials_.size()); }

 private:
  void MakeOwn(size_t slot);

  std::vector<std::shared_ptr<Material>> materials_;
  NoCopy<std::vector<char>> owned_;  // per slot: 1 = this renderer's own copy
};

}  // namespace fy
