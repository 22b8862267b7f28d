/*
 * Keeps a table of buildings and offers whose ids and object paths are fixed at construction, and
 * fills in prices, levels and flags from what the view shows. Update works on the signs and tap
 * targets in the scene, while ReadPanel fills in upgrade and income figures for one named
 * building. OpenPanel supplies that name, since crushers share a panel object. Between readings
 * the last seen values stay, so an upgrade price can be older than the screen.
 */
#include "autoplay/OfferBook.h"

#include <cstdio>

#include "autoplay/ScreenView.h"

namespace fy {

namespace {

constexpr int kCrushers = 6;

struct PanelSlot {
  const char* offer;
  const char* button;
  const char* price;
  const char* level;
  const char* effect;
};
// The three buttons of every upgrade panel, with the labels beside them.
constexpr PanelSlot kSlots[] = {
    {"level", "LevelButton", "PriceText0", "LevelText0", "Gives0"},
    {"speed", "SpeedButton", "PriceText1", "LevelText1", "Gives1"},
    {"income", "CoinButton", "PriceText2", "LevelText2", "Gives2"},
};

// Each id is "area." plus a building id, and Update relies on that prefix to find the building
// that proves the area bought.
struct Lock {
  const char* id;
  const char* tap;
  const char* sign;
};
// A locked area is tapped on its lot: the tap volume of its locked look.
constexpr Lock kAreas[] = {
    {"area.power", "PowerHouse/PowerHousePriceSign", "PowerHouse/PowerHousePriceSign/Price"},
    {"area.ship", "ShipLine/ShipPriceSign", "ShipLine/ShipPriceSign/Price"},
    {"area.plane", "PlaneLine/PlanePriceSign", "PlaneLine/PlanePriceSign/Price"},
};

/// "Lvl : 2 / 20" or "Lvl: 2 / 8" -> 2, 20.
bool ParseLevels(const std::string& text, int& level, int& max) {
  const auto colon = text.find(':');
  // Both numbers must parse. On failure `level` may already be written, so callers should pass
  // temporaries.
  return colon != std::string::npos && std::sscanf(text.c_str() + colon + 1, " %d / %d", &level, &max) == 2;
}

}  // namespace

OfferBook::OfferBook() {
  for (int k = 1; k <= kCrushers; ++k) {
    const std::string n = std::to_string(k);
    buildings_.push_back({"crusher" + n, "CrusherYard/CrusherSlot" + n + "/Tap", "Canvas/CrusherPanel"});
  }
  buildings_.push_back({"factory", "CarFactory/Tap", "Canvas/FactoryPanel"});
  buildings_.push_back({"power", "PowerHouse/PowerHouseArea/Tap", "Canvas/PowerHousePanel"});
  buildings_.push_back({"ship", "ShipLine/ShipGamePlay/Tap", "Canvas/ShipPanel"});
  buildings_.push_back({"plane", "PlaneLine/PlaneGamePlay/Tap", "Canvas/PlanePanel"});

  for (const PanelBuilding& b : buildings_) {
    for (const PanelSlot& s : kSlots) {
      // Skipped here because one shared income offer is added after the loop; a copy per building
      // would hold the same level many times over.
      if (std::string(s.offer) == "income") continue;
      Offer o;
      o.id = b.id + "." + s.offer;
      o.building = b.id;
      o.button = b.panel + "/" + s.button;
      o.priceLabel = b.panel + "/" + s.price;
      o.levelLabel = b.panel + "/" + s.level;
      o.effectLabel = b.panel + "/" + s.effect;
      offers_.push_back(std::move(o));
    }
  }
  // The income multiplier is one level shared by every panel's third button.
  Offer income;
  income.id = "income";
  income.kind = Offer::Kind::Income;
  offers_.push_back(std::move(income));
  for (const Lock& a : kAreas) {
    Offer o;
    o.id = a.id;
    o.kind = Offer::Kind::Area;
    o.tap = a.tap;
    o.sign = a.sign;
    offers_.push_back(std::move(o));
  }
  // Starts at 2: crusher1 has a panel but no buy spot. The offer id equals the building id, which
  // Update uses to look up whether the crusher stands.
  for (int k = 2; k <= kCrushers; ++k) {
    const std::string n = std::to_string(k);
    Offer o;
    o.id = "crusher" + n;
    o.kind = Offer::Kind::Crusher;
    o.tap = "CrusherYard/BuySpot" + n;
    o.sign = o.tap + "/PriceSign";
    offers_.push_back(std::move(o));
  }
}

Offer* OfferBook::Mutable(const std::string& id) {
  for (Offer& o : offers_)
    if (o.id == id) return &o;
  return nullptr;
}

const Offer* OfferBook::Find(const std::string& id) const { return const_cast<OfferBook*>(this)->Mutable(id); }

bool OfferBook::Learn(const Offer& seen) {
  Offer* o = Mutable(seen.id);
  if (!o) return false;
  *o = seen;
  return true;
}

const PanelBuilding* OfferBook::Building(const std::string& id) const {
  for (const PanelBuilding& b : buildings_)
    if (b.id == id) return &b;
  return nullptr;
}

void OfferBook::Update(const ScreenView& view) {
  // Must run before the offers are visited, as both loops below read `unlocked`.
  for (PanelBuilding& b : buildings_) b.unlocked = view.Shown(b.tap);
  for (Offer& o : offers_) {
    if (o.IsLock()) {
      const auto sign = o.sign.empty() ? std::nullopt : view.Label(o.sign);
      if (sign) {
        o.price = ScreenView::ParseAmount(*sign);
        // A sign whose text gives a negative amount counts as not for sale. When the sign is not
        // shown at all, the last price is kept and only `offered` drops.
        o.offered = o.price >= 0;
      } else {
        o.offered = false;
      }
      continue;
    }
    const PanelBuilding* b = o.building.empty() ? nullptr : Building(o.building);
    // Income names no building, so it counts as offered even before any panel has been read.
    o.offered = b ? b->unlocked : true;
  }
  // An area is bought once the building behind its sign stands; a crusher spot once that
  // crusher stands.
  for (Offer& o : offers_) {
    if (o.kind == Offer::Kind::Area) {
      // Drops the five characters of "area.": "area.power" becomes "power".
      const PanelBuilding* b = Building(o.id.substr(5));
      o.done = b && b->unlocked;
    } else if (o.kind == Offer::Kind::Crusher) {
      const PanelBuilding* b = Building(o.id);
      o.done = b && b->unlocked;
    }
    // Also covers upgrades and income that ReadPanel marked done, since the first loop has just
    // set `offered` again from the building alone.
    if (o.done) o.offered = false;
  }
}

void OfferBook::ReadPanel(const ScreenView& view, const std::string& building) {
  // The cast is sound because this method is not const, so the element itself is mutable.
  PanelBuilding* b = const_cast<PanelBuilding*>(Building(building));
  if (!b) return;
  b->looked = true;
  const auto read = [&](Offer& o, const std::string& button, const std::string& priceLabel,
                        const std::string& levelLabel, const std::string& effectLabel) {
    const auto price = view.Label(priceLabel);
    o.effect = view.Label(effectLabel).value_or("");
    const auto levels = view.Label(levelLabel);
    o.price = price ? ScreenView::ParseAmount(*price) : -1;
    int level = 0, max = 0;
    // Parsed into locals so that an unreadable label leaves the remembered levels as they were.
    if (levels && ParseLevels(*levels, level, max)) {
      o.level = level;
      o.maxLevel = max;
    }
    // Done at the top level (20 / 20), or when a price label is shown but holds no amount. A
    // missing price label only makes the price unknown. The `maxLevel > 0` test keeps unread
    // levels, 0 of 0, from counting as the top.
    o.done = (o.maxLevel > 0 && o.level >= o.maxLevel) || (price && o.price < 0);
    o.pressable = view.Pressable(button);
  };
  for (Offer& o : offers_) {
    if (o.building == building) read(o, o.button, o.priceLabel, o.levelLabel, o.effectLabel);
  }
  const std::string& p = b->panel;
  // The income offer stores no label paths, so they are built from the open panel. The dereference
  // relies on the constructor having added "income"; Learn cannot remove it.
  read(*Mutable("income"), p + "/CoinButton", p + "/PriceText2", p + "/LevelText2", p + "/Gives2");
}

const PanelBuilding* OfferBook::OpenPanel(const ScreenView& view, const std::string& lastTapped) const {
  const PanelBuilding* last = Building(lastTapped);
  // The last tap decides first: with the crusher panel open after a tap on crusher4, the search
  // below would answer crusher1.
  if (last && view.Shown(last->panel)) return last;
  for (const PanelBuilding& b : buildings_)
    if (view.Shown(b.panel)) return &b;  // opened by something else: the first that uses it
  return nullptr;
}

bool OfferBook::EverythingBought() const {
  for (const Offer& o : offers_)
    if (!o.done) return false;
  return true;
}

bool OfferBook::AllAreasBought() const {
  for (const Offer& o : offers_)
    if (o.kind == Offer::Kind::Area && !o.done) return false;
  return true;
}

}  // namespace fy
