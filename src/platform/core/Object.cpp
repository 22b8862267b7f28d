#include "platform/core/Object.h"

#include <unordered_map>

namespace fy {

namespace {
CloneMap* gActiveClone = nullptr;
}

struct CloneMap::Impl {
  std::unordered_map<const LifeToken*, LifeToken*> map;
};

Object::Object() : token_(new LifeToken{this, 1}) {}

Object::Object(const Object& other) {
  // A copy made by Instantiate takes the cell reserved for it, which handles copied
  // earlier in the same Instantiate may already point at.
  LifeToken* reserved = gActiveClone ? gActiveClone->Find(other.token_) : nullptr;
  if (reserved) {
    token_ = reserved;
    token_->Retain();
    token_->ptr = this;
  } else {
    token_ = new LifeToken{this, 1};
  }
}

Object::~Object() {
  token_->ptr = nullptr;
  token_->Release();
}

CloneMap* CloneMap::active() { return gActiveClone; }

CloneMap::CloneMap() : impl_(new Impl), previous_(gActiveClone) { gActiveClone = this; }

CloneMap::~CloneMap() {
  gActiveClone = previous_;
  for (auto& [orig, copy] : impl_->map) copy->Release();
  delete impl_;
}

void CloneMap::Reserve(const Object& original) {
  auto [it, inserted] = impl_->map.try_emplace(original.lifeToken(), nullptr);
  if (inserted) it->second = new LifeToken{nullptr, 1};
}

LifeToken* CloneMap::Find(const LifeToken* original) const {
  auto it = impl_->map.find(original);
  return it == impl_->map.end() ? nullptr : it->second;
}

}  // namespace fy
