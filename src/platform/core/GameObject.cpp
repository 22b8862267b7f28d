/*
 * Builds scene objects, takes ownership of their components and tells the world about activation
 * and attachment; the static finders ask the current world.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace fy {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::GameObject(World& world, const GameObject& original)
    : Object(original), name(original.name), tag(original.tag), world_(&world), activeSelf_(original.activeSelf_) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  world_->OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // The owner is set before the world hears of the component, so code it runs in response can
  // reach the object.
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  world_->OnComponentAdded(ref);
  // While the world is building, the enabled notice is held back here.
  if (!world_->building()) world_->OnEnabledChanged(ref);
}

GameObject* GameObject::Find(std::string_view n) { return World::current().Find(n); }
GameObject* GameObject::FindWithTag(std::string_view t) { return World::current().FindWithTag(t); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  return World::current().FindGameObjectsWithTag(t);
}

}  // namespace fy
