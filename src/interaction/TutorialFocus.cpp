/*
 * Works out where the current tutorial hint points and lays a spotlight around that place.
 * LateUpdate takes the target of an active hint, ScreenPlaceOf turns it into a screen rectangle
 * and an aim point, and Show turns the widgets on or off with the result. The outline, the pointer
 * and the shades are then laid out from those two values, so the target has to be placed first.
 */
#include "interaction/TutorialFocus.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "interaction/TutorialHint.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace fy {

namespace {

/// Places a widget hung from the screen's bottom left corner over `r`.
void PlaceOver(RectTransform& rt, const Rect& r) {
  rt.SetAnchor(Vec2(0, 0));
  rt.SetPivot(Vec2(0, 0));
  rt.SetAnchoredPosition(r.min);
  // A hole reaching past the screen's edge gives a shade a negative size, which is cut to zero:
  // with hole.min.x at -20 the left shade gets width 0.
  rt.SetSize(glm::max(r.size(), Vec2(0, 0)));
}

}  // namespace

bool TutorialFocus::ScreenPlaceOf(const GameObject& target, Rect& rect, Vec2& aim) {
  if (!target.activeInHierarchy()) return false;
  if (target.GetComponent<RectTransform>() || target.GetComponent<Graphic>()) {
    rect = RectTransform::ScreenRectOf(target);
    aim = rect.center();
    return true;
  }
  const Camera* cam = Camera::main();
  if (!cam) return false;
  const Collider* collider = target.GetComponent<Collider>();
  const Vec3 centre = collider ? collider->worldCenter() : target.transform().position();
  const Vec3 c = cam->WorldToScreenPoint(centre);
  if (c.z <= cam->nearClipPlane) return false;
  aim = Vec2(c.x, c.y);
  // The outline spans the box's corners as the camera sees them.
  Vec3 half(0.5f);
  if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) half = box->size.get() * 0.5f;
  Vec2 mn(FLT_MAX), mx(-FLT_MAX);
  const Transform& t = target.transform();
  const Vec3 local = collider ? collider->center.get() : Vec3(0);
  // The three bits of k pick the signs: k = 5 is binary 101, so the corner is +x, -y, +z.
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner = local + Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
    const Vec3 s = cam->WorldToScreenPoint(t.TransformPoint(corner));
    if (s.z <= cam->nearClipPlane) continue;
    mn = glm::min(mn, Vec2(s.x, s.y));
    mx = glm::max(mx, Vec2(s.x, s.y));
  }
  // With every corner skipped, mn keeps FLT_MAX and exceeds mx, so the rectangle shrinks to the
  // aim point and minRing decides the outline's size.
  rect = mn.x <= mx.x ? Rect{mn, mx} : Rect{aim, aim};
  const Vec2 screen = target.world().screenSize();
  return aim.x >= 0 && aim.y >= 0 && aim.x <= screen.x && aim.y <= screen.y;
}

void TutorialFocus::Show(bool on) {
  for (auto& s : shades)
    if (s) s->gameObject().SetActive(on);
  if (ring) ring->gameObject().SetActive(on);
  if (pointer) pointer->gameObject().SetActive(on);
}

void TutorialFocus::LateUpdate() {
  const GameObject* target = nullptr;
  // No early exit: when several hints qualify, the last one in the list wins.
  for (const Ref<GameObject>& h : hints) {
    if (!h || !h->activeInHierarchy()) continue;
    const TutorialHint* hint = h->GetComponent<TutorialHint>();
    if (hint && hint->target && !hint->faded()) target = hint->target.get();
  }
  Vec2 aim;
  pointing_ = target && ScreenPlaceOf(*target, target_, aim);
  Show(pointing_);
  if (!pointing_) return;
  tip_ = aim;

  const float wave =
      0.5f + 0.5f * std::sin(static_cast<float>(world().time().realTime) * pulsesPerSecond * 2 * math::kPi);
  const Vec2 centre = target_.center();
  // Half sizes: a 40 by 30 target with margin 8 gives 28 by 23, which minRing raises to 60 by 45,
  // so the outline swings between 120 by 90 and 140 by 110 pixels.
  const Vec2 half = glm::max(target_.size() * 0.5f + Vec2(margin), minRing * 0.5f) + Vec2(pulsePixels * wave);
  const Rect hole{centre - half, centre + half};
  if (ring) PlaceOver(*ring, hole);
  // The pointer swells with the pulse about its tip, which stays on the aim point.
  // Near the right edge it comes from the left instead, so that it stays on the screen.
  if (pointer) {
    const bool fromLeft = aim.x > world().screenSize().x * 0.7f;
    if (Image* image = pointer->gameObject().GetComponent<Image>())
      image->sprite = fromLeft ? "pointer_hand_mirrored" : "pointer_hand";
    pointer->SetAnchor(Vec2(0, 0));
    pointer->SetPivot(Vec2(fromLeft ? 1.0f : 0.0f, 1));
    pointer->SetAnchoredPosition(aim);
    pointer->SetSize(Vec2(120, 140) * (1 + 0.12f * wave));
  }
  const Vec2 screen = world().screenSize();
  // The lower and upper shades span the full width while the side ones cover only the hole's
  // height, so no two overlap and dim a strip twice.
  const Rect around[] = {{Vec2(0, 0), Vec2(screen.x, hole.min.y)},
                         {Vec2(0, hole.max.y), screen},
                         {Vec2(0, hole.min.y), Vec2(hole.min.x, hole.max.y)},
                         {Vec2(hole.max.x, hole.min.y), Vec2(screen.x, hole.max.y)}};
  for (size_t k = 0; k < shades.size() && k < 4; ++k)
    if (shades[k]) PlaceOver(*shades[k], around[k]);
}

}  // namespace fy
