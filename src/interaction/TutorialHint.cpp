/*
 * Runs a hint's fade clock: each activation resets it to full opacity, and Update turns the
 * elapsed time into the label's alpha.
 */
#include "interaction/TutorialHint.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy {

void TutorialHint::OnEnable() {
  shownFor_ = 0;
  SetAlpha(1);
}

void TutorialHint::Update() {
  shownFor_ += static_cast<float>(world().time().unscaledDeltaTime);
  if (fadeAfter <= 0) return;
  // With fadeAfter 3 and fadeSeconds 0.6, 3.3 s gives t = 0.5 and half opacity. A zero fadeSeconds
  // switches at once and avoids the division.
  const float t = fadeSeconds > 0 ? (shownFor_ - fadeAfter) / fadeSeconds : (shownFor_ >= fadeAfter ? 1.0f : 0.0f);
  SetAlpha(1 - std::clamp(t, 0.0f, 1.0f));
}

void TutorialHint::SetAlpha(float a) {
  if (Text* text = gameObject().GetComponent<Text>()) {
    Color c = text->color();
    c.a = a;
    text->SetColor(c);
  }
  if (WorldText* text = gameObject().GetComponent<WorldText>()) {
    Color c = text->color();
    c.a = a;
    text->SetColor(c);
  }
}

}  // namespace fy
