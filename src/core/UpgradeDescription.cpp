/*
 * Keeps the texts around an upgrade button current and answers a refused press. LateUpdate parses
 * the level and price texts each time, so those texts are the source for the description and the
 * shortfall line, and their format matters here. Awake connects the button's refusal event to
 * Refused, which shakes the button and, when Missing finds too few coins, shows the not-enough
 * message near it.
 */
#include "core/UpgradeDescription.h"

#include <cctype>
#include <cmath>

#include "core/CoinsManager.h"
#include "core/InGameUIManager.h"
#include "core/MoneyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

/// The shake of a refused press: seconds, pixels at its start, swings.
constexpr float kShakeSeconds = 0.4f, kShakePixels = 18, kShakeSwings = 4;

/// Reads the digits starting at `at` (after any spaces); -1 when there are none.
long long NumberAt(std::string_view s, size_t& at) {
  while (at < s.size() && s[at] == ' ') ++at;
  if (at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at]))) return -1;
  long long v = 0;
  // The limit is tested before each digit is added, so the result stays below 10,000,000,000,000
  // and cannot overflow. Further digits are left unread.
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && v < 1'000'000'000'000LL)
    v = v * 10 + (s[at++] - '0');
  return v;
}

/// The short money text of the counter, without disturbing the counter's own last text.
std::string ShortMoney(long long amount) {
  MoneyManager* money = MoneyManager::Instance();
  if (!money) return std::to_string(amount);
  // ChangeCurrency overwrites outputText, which it may later return as the previous text, so the
  // old value is put back afterwards.
  const std::string kept = money->outputText;
  std::string text = money->ChangeCurrency(static_cast<double>(amount));
  money->outputText = kept;
  return text;
}

}  // namespace

std::optional<std::pair<int, int>> UpgradeDescription::LevelOf(std::string_view levelText) {
  // Words before the first digit are skipped and anything after the second number is ignored:
  // "Level 3 / 10" gives 3 and 10. Without a slash between the numbers there is no result.
  size_t at = levelText.find_first_of("0123456789");
  if (at == std::string_view::npos) return std::nullopt;
  const long long level = NumberAt(levelText, at);
  while (at < levelText.size() && levelText[at] == ' ') ++at;
  if (at >= levelText.size() || levelText[at] != '/') return std::nullopt;
  ++at;
  const long long top = NumberAt(levelText, at);
  constexpr long long kMost = 1'000'000'000;
  // The bound keeps both numbers within int, so the casts below lose nothing.
  if (level < 0 || top < 0 || level > kMost || top > kMost) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(level), static_cast<int>(top));
}

std::string UpgradeDescription::Describe(std::string_view levelText, std::string_view what, int valueOffset,
                                         std::string_view valuePrefix, bool atTop) {
  const std::optional<std::pair<int, int>> pair = LevelOf(levelText);
  if (!pair) return "";
  const long long level = pair->first, top = pair->second;
  // The offset turns a level into the value shown. With level text "3/10", what "Speed", prefix
  // "x" and offset 1, the line reads "Speed x4 -> x5"; at "10/10" it reads "Speed x11 (max)".
  const auto value = [&](long long l) { return std::string(valuePrefix) + std::to_string(l + valueOffset); };
  std::string line(what);
  line += ' ';
  if (atTop || level >= top) return line + value(level) + " (max)";
  return line + value(level) + " -> " + value(level + 1);
}

// Only a number at the start counts, after optional spaces. "MAX" gives no price, which LateUpdate
// takes as the top level.
std::optional<long long> UpgradeDescription::PriceOf(std::string_view priceText) {
  size_t at = 0;
  const long long v = NumberAt(priceText, at);
  if (v < 0) return std::nullopt;
  return v;
}

void UpgradeDescription::Awake() {
  if (button) button->onRefused.AddListener(*this, &UpgradeDescription::Refused);
}

// With a price of 500 and a stored balance of 320 this gives 180. An absent or unreadable price
// counts as nothing missing.
long long UpgradeDescription::Missing() const {
  if (!priceText) return 0;
  const std::optional<long long> price = PriceOf(priceText->text);
  if (!price) return 0;
  const long long balance = CoinsManager::StoredBalance(world());
  return *price > balance ? *price - balance : 0;
}

void UpgradeDescription::LateUpdate() {
  // Nothing is left to pay for at the top: no price on the button. Only the window's
  // words change; the headless game keeps its texts as its managers wrote them.
  if (world().shownInWindow() && priceText && levelText) {
    if (const std::optional<std::pair<int, int>> level = LevelOf(levelText->text);
        level && level->first >= level->second)
      priceText->text = "MAX";
  }
  // Read after the "MAX" replacement above, so the description and shortfall treat the upgrade as
  // finished in the same pass.
  const bool atTop = priceText && !PriceOf(priceText->text);
  if (description && levelText) {
    if (!effect) {
      description->text = Describe(levelText->text, what, valueOffset, valuePrefix, atTop);
    } else if (const std::optional<std::pair<int, int>> pair = LevelOf(levelText->text)) {
      // At the top the effect receives the current level twice, so its second argument never lies
      // beyond the level reached.
      description->text = effect(pair->first, atTop ? pair->first : pair->second);
    } else {
      description->text.clear();
    }
  }
  if (shortfall) {
    const long long missing = Missing();
    // The line needs a button that is not interactable as well as a real shortfall; otherwise it
    // is cleared. A shortfall of 1500 reads "need 1.5K more".
    const bool show = missing > 0 && !atTop && button && !button->interactable;
    shortfall->text = show ? "need " + ShortMoney(missing) + " more" : "";
  }
}

void UpgradeDescription::Refused() {
  if (!button) return;
  GameObject& obj = button->gameObject();
  RectTransform& rect = RectTransform::Of(obj);
  // The rest position is sampled only while no shake is running. A press during a swing would
  // otherwise take the displaced x as home, and repeated presses would make the button drift.
  if (!shake_->IsActive()) homeX_ = rect.anchoredPosition().x;
  shake_->Kill();
  RectTransform* r = &rect;
  const float home = homeX_;
  // Killing the old shake may leave the button off centre, so it is put back before the new one
  // starts.
  rect.SetAnchoredPosition(Vec2(home, rect.anchoredPosition().y));
  // A swing that dies away and ends where it started; real time, so a slowed game still shakes.
  const auto swing = [r, home](float t) {
    // The factor (1 - t) shrinks the swing to nothing at the end, and the sine starts at 0, so
    // there is no jump at either end. At t = 1/16 the sine peaks for the first time and the offset
    // is 18 * 15/16, about 16.9 pixels.
    const float x = home + kShakePixels * (1 - t) * std::sin(t * kShakeSwings * 2 * math::kPi);
    r->SetAnchoredPosition(Vec2(x, r->anchoredPosition().y));
  };
  shake_.value = world()
                     .module<Tweens>()
                     .TweenFloat(0.0f, 1.0f, kShakeSeconds, swing, Ref<Object>(r))
                     .SetEase(Ease::Linear)
                     .SetClock(Clock::Real)
                     .OnComplete([r, home] { r->SetAnchoredPosition(Vec2(home, r->anchoredPosition().y)); });
  // A press refused for a reason other than coins gets the shake without the message.
  if (Missing() > 0)
    if (InGameUIManager* ui = InGameUIManager::Instance()) ui->ShowNotEnoughTextNear(rect.screenRect());
}

}  // namespace fy
