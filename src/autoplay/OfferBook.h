#pragma once
#include <string>
#include <vector>

namespace fy {

class ScreenView;

/// A building the player can tap to open an upgrade panel.
struct PanelBuilding {
  /// "crusher1".."crusher6", "factory", "power", "ship", "plane".
  std::string id;
  /// Tap target that opens the panel.
  std::string tap;
  /// The panel object ("Canvas/CrusherPanel"); crushers share one.
  std::string panel;
  /// The building is there to tap (bought, or there from the start).
  bool unlocked = false;
  /// Its panel has been seen open at least once.
  bool looked = false;
};

/// Something the player can buy, as far as the player has seen it.
struct Offer {
  enum class Kind { Upgrade, Income, Area, Crusher };
  /// "crusher1.level", "factory.speed", "income", "area.power", "crusher3".
  std::string id;
  Kind kind = Kind::Upgrade;
  /// Panel offers: the building whose panel sells it ("" for income: any panel does).
  std::string building;
  /// Panel offers: the button that buys it.
  std::string button;
  /// Areas and crushers: the tap target that buys it, and its price sign.
  std::string tap, sign;
  /// Panel offers: the price and level labels.
  std::string priceLabel, levelLabel;
  /// Panel offers: the label saying what the next level gives, and its text as last seen
  /// ("Line speed 1.0 -> 1.5 (cap 3.0)"; "" while unseen).
  std::string effectLabel, effect;
  /// The price last seen; -1 while unknown.
  long long price = -1;
  /// Levels as the panel shows them ("Lvl: 2 / 8"); 0 while unknown.
  int level = 0, maxLevel = 0;
  /// Nothing more to buy: at the top level, or the area is bought.
  bool done = false;
  /// It can be bought now apart from coins: its building is there, or its sign is shown.
  bool offered = false;
  /// The last time the button was seen, it was pressable.
  bool pressable = false;

  bool IsLock() const { return kind == Kind::Area || kind == Kind::Crusher; }
};

/// The player's memory of the scene: the buildings and their panels, the offers with the
/// prices last seen, and which areas are bought. The names of the scene's objects are the
/// player's map; prices and levels come only from what the view shows.
class OfferBook {
 public:
  OfferBook();

  /// Reads what is always on view: the price signs of areas and crusher spots, and which
  /// buildings stand.
  void Update(const ScreenView& view);
  /// Reads the open panel of `building`: prices, levels, pressable flags.
  void ReadPanel(const ScreenView& view, const std::string& building);

  /// The building whose panel is open, by the panel shown and the building last tapped;
  /// null when no panel is shown.
  const PanelBuilding* OpenPanel(const ScreenView& view, const std::string& lastTapped) const;

  const std::vector<Offer>& offers() const { return offers_; }
  const std::vector<PanelBuilding>& buildings() const { return buildings_; }
  const Offer* Find(const std::string& id) const;
  /// Takes `seen` as the offer of its id, as if read off the screen (a hand-made book);
  /// false when no offer has that id.
  bool Learn(const Offer& seen);
  const PanelBuilding* Building(const std::string& id) const;
  /// Every lock bought and every upgrade of every building at its top level.
  bool EverythingBought() const;
  /// The three areas (power house, ship line, plane line) are bought.
  bool AllAreasBought() const;

  /// The close button of a panel.
  static std::string CloseButton(const std::string& panel) { return panel + "/CloseButton"; }

 private:
  Offer* Mutable(const std::string& id);

  std::vector<PanelBuilding> buildings_;
  std::vector<Offer> offers_;
};

}  // namespace fy
