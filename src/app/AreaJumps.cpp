/*
 * Builds a fresh list of area buttons from live scene objects and the save, and passes jump
 * requests on to the camera rig. Read and Jump both start with Find, which fills the cached
 * references they share, so neither depends on the other having run. Reading also changes the
 * scene: it hides stock labels and sets a flag on the rig.
 */
#include "app/AreaJumps.h"

#include <cmath>
#include <cstdio>

#include "factory/CFGamePlay.h"
#include "interaction/SwipeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "powerhouse/PHManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/SDGamePlay.h"

namespace fy {

namespace {

// The count a stock label shows; the label itself is hidden (its badge shows it instead).
std::string TakeStock(Text* label) {
  if (!label) return "";
  // Read comes through here on each call, so SetActive is called only while the label is still
  // active.
  if (label->gameObject().activeSelf()) label->gameObject().SetActive(false);
  return label->text;
}

}  // namespace

std::string AreaJumps::ShortPrice(int coins) {
  char buf[32];
  const auto shortly = [&](double v, const char* unit) {
    // Cuts to tenths instead of rounding, so a price is never overstated: 12345 gives 12.3K, and
    // 999999 gives 999K, not 1000K.
    const double tenths = std::floor(v * 10) / 10;
    if (v >= 100 || tenths == std::floor(tenths))
      std::snprintf(buf, sizeof buf, "%.0f%s", std::floor(v), unit);
    else
      std::snprintf(buf, sizeof buf, "%.1f%s", tenths, unit);
  };
  if (coins >= 1000000)
    shortly(coins / 1e6, "M");
  else if (coins >= 1000)
    shortly(coins / 1e3, "K");
  else
    std::snprintf(buf, sizeof buf, "%d", coins);
  return buf;
}

void AreaJumps::Find(World& world) {
  // Only references that are still empty are looked up, so an object missing now can be found by a
  // later call.
  if (!rig_) rig_ = world.FindObjectOfType<SwipeMovement>(true);
  if (!factory_) factory_ = world.FindObjectOfType<CFGamePlay>(true);
  if (!power_) power_ = world.FindObjectOfType<PHManager>(true);
  if (!ships_) ships_ = world.FindObjectOfType<ShipDevelopment::SDGamePlay>(true);
  if (!planes_) planes_ = world.FindObjectOfType<PlaneDevelopment::PDGamePlay>(true);
}

std::vector<AreaJumps::Area> AreaJumps::Read(World& world) {
  Find(world);
  if (!rig_) return {};
  // Set before the canMove check, so it takes effect even when the list comes back empty.
  rig_->dragFollowsGround = true;
  if (!rig_->canMove) return {};
  const KeyValueStore& store = world.store();
  const auto locked = [&](const std::string& key, int price, Text* label, const char* name) {
    Area a;
    a.name = name;
    // The key's presence alone marks the area as bought; its stored value is not read.
    a.bought = store.HasKey(key);
    const std::string stock = TakeStock(label);  // hidden either way: the badge replaces it
    if (a.bought)
      a.stock = stock;
    else
      a.price = ShortPrice(price);
    return a;
  };
  std::vector<Area> out;
  out.push_back({"Crusher", true, "", ""});
  out.push_back({"Factory", true, "", factory_ ? TakeStock(factory_->resourcesText.get()) : ""});
  // Without its manager an area is still listed, as bought and without a price, so list positions
  // keep matching Jump's index.
  out.push_back(power_
                    ? locked(power_->areaKey, power_->coinsToUnlockArea, power_->remainingResourcesText.get(), "Power")
                    : Area{"Power", true, "", ""});
  out.push_back(ships_ ? locked(ships_->areaKey, ships_->coinsToUnlock, ships_->remainingResourcesText.get(), "Ships")
                       : Area{"Ships", true, "", ""});
  out.push_back(planes_
                    ? locked(planes_->areaKey, planes_->coinsToUnlock, planes_->remainingResourcesText.get(), "Planes")
                    : Area{"Planes", true, "", ""});
  const bool free = rig_->playerMayMove();
  for (Area& a : out) a.available = free;
  return out;
}

bool AreaJumps::Jump(World& world, int index) {
  Find(world);
  return rig_ && rig_->JumpToViewingPoint(index);
}

}  // namespace fy
