#include "core/InGameUIManager.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

int PanelToShow(ObjectType t) {
  switch (t) {
    case ObjectType::Crusher: return 0;
    case ObjectType::Factory: return 1;
    case ObjectType::Powerhouse: return 2;
    case ObjectType::ShipBuilder: return 3;
    case ObjectType::PlaneBuilder: return 4;
    default: return -1;
  }
}

// Only the crusher, factory and power house panels are hidden by kind; the content's close
// buttons hide the ship and plane panels themselves.
int PanelToHide(ObjectType t) {
  const int shown = PanelToShow(t);
  return shown <= PanelToShow(ObjectType::Powerhouse) ? shown : -1;
}
}  // namespace

void InGameUIManager::SetPanel(ObjectType objectType, int index, bool active) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= upgradePanels.size() || !upgradePanels[static_cast<size_t>(index)]) {
    Log::Error("InGameUIManager: no upgrade panel at index " + std::to_string(index) + " for building kind " +
               std::to_string(static_cast<int>(objectType)));
    return;
  }
  upgradePanels[static_cast<size_t>(index)]->SetActive(active);
}

void InGameUIManager::EnablePanels(ObjectType objectType) { SetPanel(objectType, PanelToShow(objectType), true); }

void InGameUIManager::DisablePanels(ObjectType objectType) { SetPanel(objectType, PanelToHide(objectType), false); }

Text* InGameUIManager::MessageToShow() {
  if (!notEnoughCashTxt) {
    Log::Error("InGameUIManager: notEnoughCashTxt is not set");
    return nullptr;
  }
  if (notEnoughCashTxt->gameObject().activeSelf()) return nullptr;  // one message at a time
  // Hidden from outside while a message was still running: its tweens would hide the
  // new one early.
  message_->rise.Kill();
  message_->fade.Kill();
  return notEnoughCashTxt.get();
}

void InGameUIManager::ShowNotEnoughText() {
  Text* shown = MessageToShow();
  if (!shown) return;
  Text& text = *shown;
  GameObject& obj = text.gameObject();
  RestoreMessageHome();

  obj.SetActive(true);
  Color c = text.color();
  c.a = 1;
  text.SetColor(c);

  RectTransform& rect = RectTransform::Of(obj);
  Tweens& tweens = world().module<Tweens>();
  RectTransform* r = &rect;
  Text* t = &text;
  // The tweens stop silently once their target is gone, so the raw pointers never dangle.
  message_->rise = tweens.TweenVec2(
      Ref<Object>(r), [r] { return r->anchoredPosition(); }, [r](Vec2 p) { r->SetAnchoredPosition(p); }, Vec2(0, 500),
      2.0f);
  Color faded = c;
  faded.a = 0;
  message_->fade = tweens
                       .TweenColor(
                           Ref<Object>(t), [t] { return t->color(); }, [t](Color v) { t->SetColor(v); }, faded, 1.0f)
                       .SetDelay(1.0f)
                       .OnComplete([t, r] {
                         t->gameObject().SetActive(false);
                         r->SetAnchoredPosition(Vec2(0, 0));
                       });
}

void InGameUIManager::RestoreMessageHome() {
  if (!message_->moved || !notEnoughCashTxt) return;
  RectTransform& rect = RectTransform::Of(notEnoughCashTxt->gameObject());
  rect.SetAnchor(message_->homeAnchor);
  rect.SetPivot(message_->homePivot);
  rect.SetSize(message_->homeSize);
  rect.SetAnchoredPosition(Vec2(0, 0));
  message_->moved = false;
}

void InGameUIManager::ShowNotEnoughTextNear(const Rect& widget) {
  Text* shown = MessageToShow();
  if (!shown) return;
  Text& text = *shown;
  GameObject& obj = text.gameObject();
  RectTransform& rect = RectTransform::Of(obj);
  if (!message_->moved) {
    message_->homeAnchor = rect.anchor();
    message_->homePivot = rect.pivot();
    message_->homeSize = rect.size();
  }
  // Hung from the parent's bottom left corner, its lower edge just above the widget:
  // the anchored position is then a screen offset from where the parent rect starts.
  const Rect parent = obj.transform().parent() ? RectTransform::ScreenRectOf(obj.transform().parent()->gameObject())
                                               : Rect{Vec2(0, 0), world().screenSize()};
  rect.SetAnchor(Vec2(0, 0));
  rect.SetPivot(Vec2(0.5f, 0));
  rect.SetSize(Vec2(kNearWidth, rect.size().y));
  // Kept inside the parent sideways, so that a widget at an edge keeps its message whole.
  const float half = kNearWidth * 0.5f;
  const float x = std::clamp(widget.center().x - parent.min.x, half, std::max(half, parent.size().x - half));
  const Vec2 at(x, widget.max.y - parent.min.y + kNearGap);
  rect.SetAnchoredPosition(at);
  message_->moved = true;

  obj.SetActive(true);
  Color c = text.color();
  c.a = 1;
  text.SetColor(c);
  Tweens& tweens = world().module<Tweens>();
  RectTransform* r = &rect;
  Text* t = &text;
  message_->rise = tweens.TweenVec2(
      Ref<Object>(r), [r] { return r->anchoredPosition(); }, [r](Vec2 p) { r->SetAnchoredPosition(p); },
      at + Vec2(0, kNearRise), 1.2f);
  Color faded = c;
  faded.a = 0;
  Ref<InGameUIManager> self(this);
  message_->fade = tweens
                       .TweenColor(
                           Ref<Object>(t), [t] { return t->color(); }, [t](Color v) { t->SetColor(v); }, faded, 0.6f)
                       .SetDelay(0.6f)
                       .OnComplete([t, self] {
                         t->gameObject().SetActive(false);
                         if (self) self->RestoreMessageHome();
                       });
}

}  // namespace fy
