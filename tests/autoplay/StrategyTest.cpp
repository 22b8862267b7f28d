#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/OfferBook.h"
#include "autoplay/PaybackStrategy.h"
#include "autoplay/SaverStrategy.h"
#include "autoplay/Strategy.h"
#include "autoplay/TutorialStrategy.h"

namespace fy {
namespace {

/// An offer of the book as a player who has looked at it knows it: for sale at `price`.
Offer ForSale(const OfferBook& book, const std::string& id, long long price, const std::string& effect = "") {
  Offer o = *book.Find(id);
  o.price = price;
  o.offered = true;
  o.effect = effect;
  return o;
}

/// A small book: the given offers for sale at their prices, every other offer unseen.
OfferBook Book(const std::vector<std::pair<std::string, long long>>& prices) {
  OfferBook book;
  for (const auto& [id, price] : prices) EXPECT_TRUE(book.Learn(ForSale(book, id, price))) << id;
  return book;
}

std::string Chosen(Strategy& s, const OfferBook& book, long long coins, double now = 100) {
  const Choice c = s.Choose({book, coins, now});
  return c.kind == Choice::Kind::Buy ? c.offer : c.kind == Choice::Kind::Wait ? "wait" : "tap";
}

TEST(StrategyTest, TheCheapestAffordableSkipsWhatIsNotForSale) {
  OfferBook book = Book({{"factory.speed", 50}, {"crusher1.level", 30}, {"income", 80}});
  Offer done = ForSale(book, "ship.speed", 5);
  done.done = true;
  book.Learn(done);
  Offer hidden = ForSale(book, "plane.speed", 5);
  hidden.offered = false;
  book.Learn(hidden);
  struct {
    long long coins;
    const char* choice;
  } cases[] = {{29, "wait"}, {30, "crusher1.level"}, {1000, "crusher1.level"}};
  for (const auto& c : cases) {
    auto cheapest = MakeStrategy("cheapest");
    EXPECT_EQ(Chosen(*cheapest, book, c.coins), c.choice) << c.coins << " coins";
  }
  // An unseen price (-1) is never taken for the cheapest.
  OfferBook unseen = Book({{"factory.speed", 50}});
  Offer unknown = ForSale(unseen, "income", -1);
  unseen.Learn(unknown);
  EXPECT_EQ(CheapestAffordable({unseen, 100, 0})->id, "factory.speed");
  EXPECT_EQ(CheapestAffordable({unseen, 49, 0}), nullptr);
  // A free offer is the cheapest, even with no coins.
  Offer free = ForSale(unseen, "ship.level", 0);
  unseen.Learn(free);
  EXPECT_EQ(CheapestAffordable({unseen, 0, 0})->id, "ship.level");
}

TEST(StrategyTest, TheSaverSavesForTheCheapestAreaLeft) {
  struct {
    long long powerPrice;  // -1: the power house is bought
    long long coins;
    const char* choice;
  } cases[] = {
      {500, 499, "wait"},  // the upgrade at 10 is affordable, but the area comes first
      {500, 500, "area.power"},
      {-1, 899, "wait"},  // then the ship line, the cheaper of the two left
      {-1, 900, "area.ship"},
  };
  for (const auto& c : cases) {
    OfferBook book = Book({{"factory.speed", 10}, {"area.ship", 900}, {"area.plane", 2000}});
    Offer power = ForSale(book, "area.power", c.powerPrice < 0 ? 1 : c.powerPrice);
    power.done = c.powerPrice < 0;
    book.Learn(power);
    SaverStrategy saver;
    EXPECT_EQ(Chosen(saver, book, c.coins), c.choice) << c.powerPrice << ", " << c.coins << " coins";
  }
  // Every area bought: the cheapest affordable offer.
  OfferBook book = Book({{"factory.speed", 10}, {"crusher1.speed", 20}});
  for (const char* area : {"area.power", "area.ship", "area.plane"}) {
    Offer o = ForSale(book, area, 1);
    o.done = true;
    book.Learn(o);
  }
  SaverStrategy saver;
  EXPECT_EQ(Chosen(saver, book, 15), "factory.speed");
  EXPECT_EQ(Chosen(saver, book, 9), "wait");
}

TEST(StrategyTest, TheTutorialPlayerTapsInBurstsOfFiveEveryHalfMinute) {
  TutorialStrategy tutorial;
  const OfferBook book = Book({{"factory.speed", 1}});
  std::string taps;
  for (double now : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 29.9, 30.0, 31.0})
    taps += Chosen(tutorial, book, 1000, now) == "tap" ? 'T' : '.';
  EXPECT_EQ(taps, "TTTTT..TT");  // it never buys
  EXPECT_FALSE(tutorial.buys());
}

/// A payback player that has seen 100 coins a second come in for 100 s, and knows, as if
/// measured on forked copies, what the coin multiplier (100 a second) and a faster factory
/// (30 a second) add.
PaybackStrategy KnowingPlayer() {
  PaybackStrategy p;
  for (int t = 0; t <= 100; t += 10) p.Observe(t, 100LL * t);
  p.Measured("income", 100, 100);
  p.Measured("factory.speed", 30, 100);
  return p;
}

TEST(PaybackChoiceTest, BuysTheFastestPaybackOrOneNearlyAsFastWhileSavingForIt) {
  struct {
    long long incomePrice, factoryPrice, coins;
    const char* choice;
  } cases[] = {
      {1000, 240, 1000, "factory.speed"},  // 8 s against 10 s
      {1000, 375, 1000, "income"},         // 10 s against 12.5 s, both affordable
      {1000, 375, 999, "factory.speed"},   // saving for 10 s, and 12.5 s is within a quarter of it
      {1000, 376, 999, "wait"},            // just past a quarter more: worth the wait
      {1000, 375, 374, "wait"},            // nothing affordable
      {1000, 240, 239, "wait"},
  };
  for (const auto& c : cases) {
    PaybackStrategy p = KnowingPlayer();
    const OfferBook book = Book({{"income", c.incomePrice}, {"factory.speed", c.factoryPrice}});
    EXPECT_EQ(Chosen(p, book, c.coins), c.choice)
        << "income at " << c.incomePrice << ", factory at " << c.factoryPrice << ", " << c.coins << " coins";
  }
  // What is not for sale, bought out or of an unseen price does not count, however good.
  PaybackStrategy p = KnowingPlayer();
  p.Measured("plane.speed", 1e6, 100);
  OfferBook book = Book({{"factory.speed", 300}});
  for (long long price : {1LL, -1LL}) {
    Offer plane = ForSale(book, "plane.speed", price);
    plane.done = price > 0;
    book.Learn(plane);
    EXPECT_EQ(Chosen(p, book, 299), "wait") << price;
    EXPECT_EQ(Chosen(p, book, 300), "factory.speed") << price;
  }
}

TEST(PaybackChoiceTest, LearnsAKindsWorthFromTheIncomeAWindowAfterBuyingOne) {
  PaybackStrategy p;
  long long earned = 0;
  for (int t = 0; t <= 100; t += 10) p.Observe(t, earned = 100LL * t);
  EXPECT_NEAR(p.Gain(ForSale(OfferBook(), "crusher2.speed", 50), 100), 10, 1e-9);  // a tenth of the income, guessed
  p.Bought("crusher3.speed", 50, 100);
  // 150 a second from then on: the purchase added 50, known once three minutes have passed.
  const auto play = [&](int from, int to) {
    for (int t = from; t <= to; t += 10) p.Observe(t, earned += 1500);
  };
  play(110, 270);
  EXPECT_NEAR(p.Gain(ForSale(OfferBook(), "crusher2.speed", 50), 150), 15, 1e-9) << "learnt before the window ended";
  play(280, 280);
  // Learnt for every crusher's speed, and below the least any purchase is taken to add it is that least.
  EXPECT_NEAR(p.Gain(ForSale(OfferBook(), "crusher2.speed", 50), 150), 50, 1e-9);
  EXPECT_NEAR(p.Gain(ForSale(OfferBook(), "crusher2.speed", 50), 0), 50, 1e-9);
  EXPECT_EQ(PaybackStrategy().Gain(ForSale(OfferBook(), "factory.speed", 50), 0), 0.5);
}

TEST(PaybackChoiceTest, APoorMeasureIsGuessedAfreshOnceTenMinutesOld) {
  PaybackStrategy p;
  for (int t = 0; t <= 720; t += 10) p.Observe(t, 100LL * t);
  p.Measured("factory.speed", 1, 100);
  const OfferBook book;
  const Offer faster = ForSale(book, "factory.speed", 50, "Line speed 1.0 -> 2.0 (cap 3.0)");
  struct {
    double now, gain;
  } cases[] = {{650, 1}, {700, 1}, {701, 30}};
  for (const auto& c : cases) {
    p.Choose({book, 0, c.now});
    EXPECT_NEAR(p.Gain(faster, 100), c.gain, 1e-9) << c.now << " s";
  }
  // A good measure stays whatever its age.
  p.Measured("factory.speed", 80, 100);
  p.Choose({book, 0, 5000});
  EXPECT_NEAR(p.Gain(faster, 100), 80, 1e-9);
}

}  // namespace
}  // namespace fy
