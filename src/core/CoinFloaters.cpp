#include "core/CoinFloaters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CoinsManager.h"
#include "core/MoneyManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fy {

namespace {

/// Seconds the counter's pulse lasts, and how much larger it grows at its peak.
constexpr float kPulseSeconds = 0.35f, kPulseGrowth = 0.3f;
/// Seconds a burst's coins fly, and the pull that brings them down (pixels per second²).
constexpr float kCoinSeconds = 0.7f, kCoinGravity = 1400;
/// The chip under a floating number.
constexpr Color kChip{0.06f, 0.07f, 0.12f, 0.85f};

/// The short money text ("1.2K"), without disturbing the counter's own last text.
std::string Short(long long amount) {
  MoneyManager* money = MoneyManager::Instance();
  if (!money) return std::to_string(amount);
  const std::string kept = money->outputText;
  std::string text = money->ChangeCurrency(static_cast<double>(amount));
  money->outputText = kept;
  return text;
}

/// Hangs a widget from the screen's bottom left corner, centred on `at`.
void PlaceAt(GameObject& obj, Vec2 at, Vec2 size) {
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(Vec2(0, 0));
  rt.SetPivot(Vec2(0.5f, 0.5f));
  rt.SetAnchoredPosition(at);
  rt.SetSize(size);
}

}  // namespace

void CoinFloaters::Start() {
  balance_ = CoinsManager::StoredBalance(world());
  earnings_.clear();  // already in the starting balance
  if (counter) baseFont_ = counter->fontSize;
  started_ = true;
}

Vec2 CoinFloaters::CounterPoint() const {
  if (!counter) return world().screenSize() * Vec2(0.5f, 0.9f);
  const Rect r = RectTransform::ScreenRectOf(counter->gameObject());
  return Vec2(r.center().x, r.min.y - 40);
}

Vec2 CoinFloaters::SpendPoint() const {
  // A purchase comes from the button just pressed, or from a tap on the world.
  if (const GameObject* pressed = world().module<UiSystem>().selected(); pressed && pressed->activeInHierarchy())
    if (pressed->GetComponent<RectTransform>()) return RectTransform::ScreenRectOf(*pressed).center();
  return world().input().pointerPosition();
}

Vec2 CoinFloaters::ScreenPointOf(Vec3 where) const {
  const Camera* camera = Camera::main();
  if (!camera) return CounterPoint();
  const Vec3 s = camera->WorldToScreenPoint(where);
  const Vec2 screen = world().screenSize();
  // Behind the camera, beyond its far plane or outside the picture, nobody sees it pay.
  const bool seen = s.z >= camera->nearClipPlane && s.z <= camera->farClipPlane && s.x >= 0 && s.y >= 0 &&
                    s.x <= screen.x && s.y <= screen.y;
  return seen ? Vec2(s.x, s.y) : CounterPoint();
}

void CoinFloaters::EarnedAt(Vec3 where, long long coins) {
  if (coins > 0) earnings_.push_back({where, coins});
}

void CoinFloaters::Spawn(long long change, Vec2 at) {
  const bool earned = change > 0;
  // A dark chip under the words keeps them readable over any part of the world.
  GameObject& number = world().CreateGameObject("Floater", &transform());
  const std::string words = (earned ? "+" : "-") + Short(earned ? change : -change);
  const Vec2 size(40.0f + 32.0f * static_cast<float>(words.size()), 74);
  PlaceAt(number, at, size);
  Image& chip = number.AddComponent<Image>();
  chip.sprite = "panel";
  chip.raycastTarget = false;
  chip.SetColor(kChip);
  GameObject& label = world().CreateGameObject("FloaterText", &number.transform());
  RectTransform& lr = RectTransform::Of(label);
  lr.SetAnchor(Vec2(0.5f, 0.5f));
  lr.SetPivot(Vec2(0.5f, 0.5f));
  lr.SetSize(size);
  Text& text = label.AddComponent<Text>();
  text.text = words;
  text.fontSize = 52;
  text.raycastTarget = false;
  text.SetColor(earned ? Color{1, 0.88f, 0.25f, 1} : Color{1, 0.55f, 0.45f, 1});
  numbers_.push_back({Ref<GameObject>(&number), at, Vec2(0, rise / seconds), 0, true});
  // The coins of the burst fan out upward, alternately left and right.
  for (int k = 0; k < burstCoins; ++k) {
    GameObject& coin = world().CreateGameObject("BurstCoin", &transform());
    PlaceAt(coin, at, Vec2(44, 44));
    Image& image = coin.AddComponent<Image>();
    image.sprite = "coin";
    image.raycastTarget = false;
    const float angle =
        math::kPi * (0.15f + 0.7f * static_cast<float>(k) / static_cast<float>(std::max(1, burstCoins - 1)));
    coins_.push_back({Ref<GameObject>(&coin), at, Vec2(std::cos(angle), std::sin(angle)) * 520.0f, 0, false});
  }
  if (earned) pulse_ = kPulseSeconds;
}

void CoinFloaters::Animate(float dt) {
  for (Piece& p : numbers_) {
    p.age += dt;
    if (!p.obj) continue;
    RectTransform::Of(*p.obj).SetAnchoredPosition(p.from + p.velocity * p.age);
    const float alpha = std::clamp(1.5f * (1 - p.age / seconds), 0.0f, 1.0f);  // full a while, then fades
    if (Image* chip = p.obj->GetComponent<Image>()) chip->SetColor(Color{kChip.r, kChip.g, kChip.b, kChip.a * alpha});
    if (Text* t = p.obj->GetComponentInChildren<Text>()) {
      Color c = t->color();
      c.a = alpha;
      t->SetColor(c);
    }
  }
  for (Piece& p : coins_) {
    p.age += dt;
    if (!p.obj) continue;
    const Vec2 at = p.from + p.velocity * p.age - Vec2(0, 0.5f * kCoinGravity * p.age * p.age);
    RectTransform::Of(*p.obj).SetAnchoredPosition(at);
    if (Image* image = p.obj->GetComponent<Image>()) image->SetColor(Color{1, 1, 1, 1 - p.age / kCoinSeconds});
  }
  const auto expire = [&](std::vector<Piece>& pieces, float life) {
    std::erase_if(pieces, [&](Piece& p) {
      if (p.age < life && p.obj) return false;
      if (p.obj) world().Destroy(*p.obj);
      return true;
    });
  };
  expire(numbers_, seconds);
  expire(coins_, kCoinSeconds);
  if (counter && baseFont_ > 0) {
    pulse_ = std::max(0.0f, pulse_ - dt);
    const float wave = std::sin(math::kPi * pulse_ / kPulseSeconds);
    counter->fontSize = static_cast<int>(std::lround(static_cast<float>(baseFont_) * (1 + kPulseGrowth * wave)));
  }
}

void CoinFloaters::Update() {
  if (!started_) return;
  const long long now = CoinsManager::StoredBalance(world());
  long long rest = now - balance_;
  // Every payment told so far is in the balance read now (a wallet stores each change at
  // once): each floats from its vehicle, and what is left of the change (spending, other
  // earnings) floats where it always did.
  for (const Earning& e : earnings_) {
    Spawn(e.coins, ScreenPointOf(e.where));
    rest -= e.coins;
  }
  earnings_.clear();
  if (rest != 0) Spawn(rest, rest > 0 ? CounterPoint() : SpendPoint());
  balance_ = now;
  Animate(Time::unscaledDeltaTime());
}

}  // namespace fy
