#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// Index of the fixed step in progress or just finished (1 for the first step).
inline int FixedStepIndex(World& w) {
  return static_cast<int>(std::lround(w.time().fixedTime / w.time().fixedDeltaTime));
}

/// Records every physics and pointer callback its object receives, with the fixed step it came in.
class PhysicsRecorder : public Behaviour<PhysicsRecorder> {
 public:
  struct Call {
    std::string what;   // "enter", "exit", "collision", "pressed", "dragged", "released"
    std::string other;  // the other object's name (empty for pointer calls)
    int step = 0;
  };
  std::vector<Call> calls;
  Collision lastCollision;

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& c : calls) n += c.what == what;
    return n;
  }
  const Call* First(const std::string& what) const {
    for (auto& c : calls)
      if (c.what == what) return &c;
    return nullptr;
  }

  void OnTriggerEnter(Collider& other) override { Add("enter", other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { Add("exit", other.gameObject().name); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    Add("collision", c.gameObject ? c.gameObject->name : "?");
  }
  void OnPointerPressed() override { Add("pressed", ""); }
  void OnPointerDragged() override { Add("dragged", ""); }
  void OnPointerReleased() override { Add("released", ""); }

 private:
  void Add(const std::string& what, const std::string& other) {
    calls.push_back({what, other, FixedStepIndex(world())});
  }
};

enum class Body { None, Kinematic, Dynamic };

/// A world with helpers that build physics objects in one scene-build step each, so that
/// their settings are in place before they join the physics world.
class PhysicsTest : public WorldTest {
 protected:
  PhysicsWorld& physics() { return world().module<PhysicsWorld>(); }

  GameObject& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), bool trigger = false,
                  Body body = Body::None, bool record = true) {
    GameObject* g = nullptr;
    Build([&](World& w) {
      g = &w.CreateGameObject(name);
      g->transform().SetPosition(position);
      auto& c = g->AddComponent<BoxCollider>();
      c.size = size;
      c.isTrigger = trigger;
      AddBody(*g, body);
      if (record) g->AddComponent<PhysicsRecorder>();
    });
    return *g;
  }

  GameObject& Ball(const std::string& name, Vec3 position, float radius, Body body = Body::None) {
    GameObject* g = nullptr;
    Build([&](World& w) {
      g = &w.CreateGameObject(name);
      g->transform().SetPosition(position);
      g->AddComponent<SphereCollider>().radius = radius;
      AddBody(*g, body);
      g->AddComponent<PhysicsRecorder>();
    });
    return *g;
  }

  static PhysicsRecorder& Rec(GameObject& g) { return *g.GetComponent<PhysicsRecorder>(); }

 private:
  static void AddBody(GameObject& g, Body body) {
    if (body == Body::None) return;
    auto& rb = g.AddComponent<Rigidbody>();
    rb.isKinematic = body == Body::Kinematic;
    rb.useGravity = body == Body::Dynamic;
  }
};

}  // namespace fy::testing
