/*
 * Turns changes in the game's state into one frame's sound cues by comparing it with what the
 * previous call saw. Read gathers the balance, unlock count, refusal text, button presses and
 * pyramid stacks, sets cues from the differences, then stores the new values as the next baseline.
 */
#include "app/SoundCues.h"

#include <string>

#include "core/CoinsManager.h"
#include "core/InGameUIManager.h"
#include "factory/ConveyorBelt.h"
#include "logistics/PyramidStack.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fy {

namespace {

// Areas bought and crushers unlocked, as one count that only grows.
int Unlocks(const KeyValueStore& store) {
  // Areas count by key presence, whatever value is stored: UnlockedCrushers 3 plus a ShipArea key
  // gives 4.
  int n = store.GetInt("UnlockedCrushers", 1);
  for (const char* key : {"PowerHouseArea", "ShipArea", "PlaneArea"}) n += store.HasKey(key) ? 1 : 0;
  return n;
}

bool RefusedShown() {
  InGameUIManager* ui = InGameUIManager::Instance();
  return ui && ui->notEnoughCashTxt && ui->notEnoughCashTxt->gameObject().activeInHierarchy();
}

}  // namespace

SoundCues::Cues SoundCues::Read(World& world) {
  Cues c;
  const int coins = CoinsManager::StoredBalance(world);
  const int unlocks = Unlocks(world.store());
  const bool refused = RefusedShown();
  const uint64_t selections = world.module<UiSystem>().selections();
  // Only the first reference is tested; once it is empty, the whole list is rebuilt.
  if (pyramids_.empty() || !pyramids_.front()) {
    pyramids_.clear();
    for (PyramidStack* p : world.FindObjectsOfType<PyramidStack>(true)) pyramids_.emplace_back(p);
    stacked_.assign(pyramids_.size(), -1);
  }
  bool pressed = false;
  for (size_t k = 0; k < pyramids_.size(); ++k) {
    if (!pyramids_[k]) continue;
    const int now = pyramids_[k]->currentStackVal;
    // Going from 3 to 4 counts as a press, 4 to 0 does not, and -1 marks a stack not read yet.
    pressed |= stacked_[k] >= 0 && now > stacked_[k];
    stacked_[k] = now;
  }
  if (started_) {
    // A pressed button clicks too: a widget press never reaches the world's pointer.
    c.tap = world.input().pointerWentDown() || selections != selections_;
    c.unlock = unlocks > unlocks_;
    // An unlock that also lowers the balance gives only the unlock cue.
    c.purchase = !c.unlock && coins < coins_;  // coins only go down by buying
    c.coins = coins > coins_;
    c.refused = refused && !refusedShown_;
    const double now = world.time().realTime;
    // A press inside the gap is dropped, not delayed, since stacked_ has already moved on.
    if (pressed && (lastCrusher_ < 0 || now - lastCrusher_ >= kCrusherGap)) {
      c.crusher = true;
      lastCrusher_ = now;
    }
  }
  if (!lookedForBelts_) {  // once: the main scene has its belts from the start
    belt_ = world.FindObjectOfType<ConveyorBelt>(true);
    lookedForBelts_ = true;
  }
  c.belts = belt_ ? 0.35f : 0.0f;
  started_ = true;
  coins_ = coins;
  unlocks_ = unlocks;
  refusedShown_ = refused;
  selections_ = selections;
  return c;
}

}  // namespace fy
