#include "autoplay/ScreenView.h"

#include <cmath>
#include <cstdlib>

#include "content/MainScene.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldText.h"
#include "sim/SimRecorder.h"

namespace fy {

namespace {

// The playable part of the portrait screen: below the coin counter and stock counts, above
// the Merge and Max speed buttons, a little in from the sides (pixels, origin bottom left).
constexpr float kSideMargin = 40;
constexpr float kBottomMargin = 260;
constexpr float kTopMargin = 460;

}  // namespace

ScreenView::ScreenView(World& world, const MainScene& scene) : world_(world) {
  for (const SimTarget& t : ListTargets(world, scene)) targets_.insert(t.path);
}

std::optional<std::string> ScreenView::Label(const std::string& path) const {
  const GameObject* obj = world_.FindByPath(path);
  if (!obj || !obj->activeInHierarchy()) return std::nullopt;
  if (const Text* t = obj->GetComponent<Text>()) return t->text;
  if (const WorldText* t = obj->GetComponent<WorldText>()) return t->text;
  return std::nullopt;
}

bool ScreenView::Shown(const std::string& path) const {
  const GameObject* obj = world_.FindByPath(path);
  return obj && obj->activeInHierarchy();
}

bool ScreenView::Pressable(const std::string& path) const {
  GameObject* obj = world_.FindByPath(path);
  const Button* button = obj ? obj->GetComponent<Button>() : nullptr;
  if (!button || !obj->activeInHierarchy() || !button->isActiveAndEnabled() || !button->interactable) return false;
  // A look asks about the same buttons many times in one frame, and each answer costs hit
  // tests over every widget: the screen of this frame is read once.
  if (answersFrame_ != world_.time().frameCount) {
    answers_.clear();
    answersFrame_ = world_.time().frameCount;
  }
  auto [it, fresh] = answers_.try_emplace(path);
  if (fresh) it->second.found = FindPressPoint(*obj, *button, it->second.at);
  return it->second.found;
}

bool ScreenView::PressPoint(const std::string& path, Vec2& screen) const {
  // Asked afresh: a press goes where the screen is now, not where it was at the look.
  GameObject* obj = world_.FindByPath(path);
  const Button* button = obj ? obj->GetComponent<Button>() : nullptr;
  if (!button || !obj->activeInHierarchy() || !button->isActiveAndEnabled() || !button->interactable) return false;
  return FindPressPoint(*obj, *button, screen);
}

bool ScreenView::FindPressPoint(const GameObject& obj, const Button& button, Vec2& screen) const {
  const UiSystem& ui = world_.module<UiSystem>();
  const Rect r = RectTransform::ScreenRectOf(obj);
  // The centre first, then a grid across the button, as a finger goes for the part in view.
  screen = r.center();
  if (ui.ButtonAt(screen) == &button) return true;
  constexpr int kSteps = 4;
  for (int j = 0; j < kSteps; ++j)
    for (int i = 0; i < kSteps; ++i) {
      const Vec2 f((static_cast<float>(i) + 0.5f) / kSteps, (static_cast<float>(j) + 0.5f) / kSteps);
      screen = r.min + f * r.size();
      if (ui.ButtonAt(screen) == &button) return true;
    }
  return false;
}

long long ScreenView::Coins() const {
  const auto text = Label("Canvas/CoinsText");
  // ParseAmount gives -1 for text it can't read; the clamp turns that into 0, the same as a hidden
  // counter.
  return text ? std::max(0LL, ParseAmount(*text)) : 0;
}

bool ScreenView::Project(const std::string& path, Vec2& screen) const {
  GameObject* obj = world_.FindByPath(path);
  const Camera* cam = Camera::main();
  if (!obj || !cam) return false;
  const Collider* collider = obj->GetComponent<Collider>();
  // The collider's centre is preferred because HitAt tests colliders, and an object's position can
  // lie outside its own.
  const Vec3 p = cam->WorldToScreenPoint(collider ? collider->worldCenter() : obj->transform().position());
  screen = Vec2(p.x, p.y);
  // `screen` is already written here, so a point behind the camera gives false with meaningless
  // coordinates.
  return p.z > 0;
}

bool ScreenView::InPlayArea(Vec2 s) const {
  const Vec2 size = world_.screenSize();
  return s.x >= kSideMargin && s.x <= size.x - kSideMargin && s.y >= kBottomMargin && s.y <= size.y - kTopMargin;
}

GameObject* ScreenView::HitAt(Vec2 screen) const {
  const Camera* cam = Camera::main();
  if (!cam) return nullptr;
  // The ray ends at the far clip plane, so things too distant to be drawn are not hit.
  const auto hit = world_.module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(screen), cam->farClipPlane);
  return hit ? hit->gameObject.get() : nullptr;
}

// Only the physics world is asked; a widget covering the point does not show in the result.
std::string ScreenView::LandsOn(Vec2 screen) const {
  const GameObject* hit = HitAt(screen);
  return hit ? PathOf(*hit) : std::string();
}

bool ScreenView::TapPoint(const std::string& path, Vec2& screen) const {
  GameObject* target = world_.FindByPath(path);
  const Camera* cam = Camera::main();
  if (!target || !cam) return false;
  // The hit must be the target itself: another object in front, even a child with its own
  // collider, makes the point fail.
  const auto reaches = [&](Vec2 s) {
    return InPlayArea(s) && !world_.module<UiSystem>().IsPointerOverUi(s) && HitAt(s) == target;
  };
  if (Project(path, screen) && reaches(screen)) return true;
  // A building at the edge of where the camera can pan shows only part of its box: try
  // points across the box, as a finger would go for the part that is in view.
  const BoxCollider* box = target->GetComponent<BoxCollider>();
  if (!box) return false;
  // Shares of the box's size from its centre: on a side 10 long they fall at -3.5, 0 and 3.5,
  // inside the faces at 5. Three per axis make up to 27 points, and the first that reaches the
  // target wins.
  constexpr float kAcross[] = {-0.35f, 0.0f, 0.35f};
  for (float fx : kAcross)
    for (float fy : kAcross)
      for (float fz : kAcross) {
        // The point is in the object's local space, so TransformPoint applies its rotation and
        // scale before projecting.
        const Vec3 local = box->center.get() + box->size.get() * Vec3(fx, fy, fz);
        const Vec3 p = cam->WorldToScreenPoint(target->transform().TransformPoint(local));
        const Vec2 s(p.x, p.y);
        if (p.z > 0 && reaches(s)) {
          screen = s;
          return true;
        }
      }
  return false;
}

bool ScreenView::IsFreeGround(Vec2 screen) const {
  if (!InPlayArea(screen) || world_.module<UiSystem>().IsPointerOverUi(screen)) return false;
  const GameObject* hit = HitAt(screen);
  // Hitting nothing counts as free, and so does scenery whose path is not in targets_.
  return !hit || !targets_.count(PathOf(*hit));
}

Vec2 ScreenView::size() const { return world_.screenSize(); }

// "3.38K$" loses its "$", the K sets the scale to 1000, and 3.38 becomes 3380.
long long ScreenView::ParseAmount(std::string_view text) {
  std::string s(text);
  while (!s.empty() && (s.back() == '$' || s.back() == ' ')) s.pop_back();
  if (s.empty()) return -1;
  double scale = 1;
  switch (s.back()) {
    case 'K': scale = 1e3; break;
    case 'M': scale = 1e6; break;
    case 'B': scale = 1e9; break;
    default: break;
  }
  // The suffix must go before strtod, or the check that the whole text was read would fail; a lone
  // "K" leaves nothing and gives -1.
  if (scale != 1) s.pop_back();
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0) return -1;
  // Rounds instead of truncating, since a product such as 3.38 * 1000 may land just below the
  // whole number.
  return std::llround(v * scale);
}

}  // namespace fy
