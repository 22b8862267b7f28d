#include "factory/WeldGlow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

void WeldGlow::Start() { fullSize_ = transform().localScale(); }

void WeldGlow::Update() {
  const bool lit = torch && torch->isPlaying();
  if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>()) r->SetEnabled(lit);
  if (!lit) return;
  // Two beats that never line up, so the arc does not pulse like a lamp.
  const double t = Time::time();
  const float flicker = 0.75f + 0.15f * static_cast<float>(std::sin(t * 41.0) + std::sin(t * 67.0));
  transform().SetLocalScale(fullSize_ * flicker);
}

}  // namespace fy
