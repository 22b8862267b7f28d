/*
 * Works out world bounds and visibility, and gives a renderer private copies of shared materials
 * on demand. Slots live in materials_, and owned_ flags the private ones; it may be shorter than
 * materials_, and a missing flag means shared. Putting in a shared material clears its flag, so
 * the next material() call copies again.
 */
#include "platform/render/Renderer.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace fy {

Bounds Renderer::bounds() const { return localBounds().Transformed(transform().localToWorldMatrix()); }

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const Camera* cam = Camera::main();
  if (!cam) return false;
  const Bounds b = bounds();
  return cam->BoxInView(b.center, b.extents);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
  if (!owned_->empty()) owned_.value[0] = 0;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_->clear();
}

// The slot must be below materials_.size(), since the flags grow only that far.
void Renderer::MakeOwn(size_t slot) {
  std::vector<char>& owned = owned_.value;
  if (owned.size() < materials_.size()) owned.resize(materials_.size(), 0);
  if (owned[slot]) return;
  const std::shared_ptr<Material>& shared = materials_[slot];
  // The copy is complete before the assignment lets go of the shared material that `shared` refers
  // to.
  materials_[slot] = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default");
  owned[slot] = 1;
}

Material& Renderer::material() {
  if (materials_.empty()) materials_.resize(1);
  MakeOwn(0);
  return *materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) MakeOwn(i);
  return materials_;
}

bool Renderer::HasOwnMaterial(int slot) const {
  const auto s = static_cast<size_t>(slot);
  return slot >= 0 && s < owned_->size() && owned_->at(s);
}

}  // namespace fy
