#pragma once
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class World;

/// The coin balance and the coin multiplier that every upgrade panel sells. All earning
/// goes through IncreaseCoins (times the multiplier level), all spending through
/// DecreaseCoins; the balance is stored under "Coin" after every change and the counter
/// shows the short money text followed by "$". Reached through `instance`.
class CoinsManager : public Behaviour<CoinsManager> {
 public:
  /// Balance; the authored value is the starting balance of a fresh save. From Start on
  /// it equals the stored value. Never below 0, never above 2,147,483,647.
  int coins = 0;
  /// Price of one multiplier level (the same for every level).
  int coinsRequired = 0;
  /// Store key of the balance.
  std::string coinsId = "Coin";
  /// Store key of the multiplier level.
  std::string coinsLevelId = "CoinLevel";
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// Income multiplier level, 1 to maxLevel.
  int coinsLevel = 1;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<CoinsManager> instance;
  /// Every upgrade panel, copied from uiRefs in Start.
  std::vector<UIRefs::TaskSpecificUI> taskSpecificUIs;
  /// Highest multiplier level.
  int maxLevel = 3;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Loads balance and level (writing defaults for missing keys) and fills the counter and
  /// the panel texts.
  void Start() override;
  /// Runs CheckAvailability.
  void Update() override;

  /// Earning: adds amountToIncrease x coinsLevel, stopping at 2,147,483,647; stores it and
  /// refreshes the counter.
  void IncreaseCoins(int amountToIncrease);
  /// Spending: takes decreaseAmount, never leaving less than 0; stores it and refreshes the
  /// counter.
  void DecreaseCoins(int decreaseAmount);
  /// The balance as stored under coinsId.
  int GetCoins() const;
  /// The stored balance of the scene's wallet, read under the default key "Coin" when the
  /// scene has none (the save still holds it).
  static int StoredBalance(World& world);
  /// Press handler of the multiplier buttons (content binds it): buys one level when
  /// affordable and below maxLevel.
  void BuyBonus();
  /// Makes the multiplier button of every panel pressable (white) or not (tinted, its
  /// attention pulse switched off).
  void CheckAvailability();
  /// Writes the counter: money text of `coinsHere` (through a 32-bit float) + "$".
  void LoadCoinsAmount(int coinsHere);
  /// Loads the multiplier level (storing 1 when missing) and writes every panel's level
  /// text ("Lvl: 1 / 3") and price text ("25000$").
  void LoadCoinsLevel();
  /// Stores coinsLevel.
  void SaveCoinsLevel();
  /// Stores `coinsHere` as the balance without touching the field or the counter.
  void SaveLevelProgress(int coinsHere);
  /// Sets the balance to 0 and stores it; the counter keeps its text until the next change.
  void Reset();
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);

 private:
  void StoreAndShow(long long balance);
};

}  // namespace fy
