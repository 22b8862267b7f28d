#pragma once
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/core/Math.h"

namespace fy {

/// One vehicle model of the car factory: how many weldable parts each side has.
struct FactoryVehicleModel {
  std::string name;
  /// Parts a left-side robot places, in welding order.
  int leftParts = 3;
  /// Parts a right-side robot places; with `cabin` the last one is the cabin.
  int rightParts = 3;
  /// The right side ends with a "Cabin" part (carried at the vehicle's cabin size).
  bool cabin = false;
};

/// Authored numbers of the car factory area. Prices and rewards are coins; times are
/// seconds of game time; speeds are line speed factors.
struct FactoryBalance {
  /// Coins per finished vehicle at each add-robot level 0 .. addRobotMaxLevel
  /// (GameManager::vehicleWeldBonus).
  std::vector<int> vehicleWeldBonus{200, 350, 550, 800, 1100, 1500, 2000, 2600};
  /// Price of the next robot at add-robot levels 0 .. addRobotMaxLevel (the top level's
  /// price is shown on a disabled button).
  std::vector<int> addRobotPrices{1000, 2500, 5000, 9000, 15000, 24000, 36000, 52000};
  /// Highest add-robot level.
  int addRobotMaxLevel = 7;
  /// Price of the next speed level, indexed by speed level - 1 (robotSpeedMaxLevel - 1 entries).
  std::vector<int> robotSpeedPrices = DefaultRobotSpeedPrices();
  /// One more than the highest speed level.
  int robotSpeedMaxLevel = 100;
  /// Base line speed gained per speed level.
  float robotSpeedIncrement = 0.5f;

  /// Line speed step per tap and per decay step (GameManager::gameSpeedInc).
  float gameSpeedInc = GameManager::kDefaultGameSpeedInc;
  /// Top line speed (GameManager::maxSpeed).
  float maxSpeed = GameManager::kDefaultMaxSpeed;
  /// Seconds between two decay steps (GameManager::resetTime).
  float resetTime = GameManager::kDefaultResetTime;

  /// Resources in stock when the scene starts: vehicles that may enter without a delivery.
  int startResources = 1;
  /// Delivered blocks per resource.
  int minScrapToCount = 3;
  /// Template index every new vehicle is made from; -1 draws one at random.
  int forceIndexToUnlock = -1;

  /// Robot kind on each spot on a fresh save (-1 empty); one entry per spot, at least 5.
  std::vector<int> spotStartKinds{0, 0, -1, -1, -1, -1};
  /// Seconds before the first part of a welding run.
  float weldStartWait = 1;
  /// Base seconds of each joint turn, per robot kind 0 .. 3 (merged robots move faster).
  std::vector<float> armsRotationWaitByKind{1, 0.85f, 0.7f, 0.55f};
  /// Welding budget per part, per robot kind (each spark round uses 1.5).
  std::vector<float> weldTimeByKind{3, 3, 1.5f, 1.5f};
  /// Welded parts from which a pair offers the vehicle to the second / first robot of the next pair.
  float minWorkWithNextTwo = 4;
  float minWorkWithNextOne = 4;
  /// Gripper finger angle, degrees.
  float grabbingPartsRotation = -25;
  /// Joints of every robot arm, base to tip (at least 4).
  int armJoints = 4;

  /// Texture scroll of the belts, per second.
  float beltScrollX = 0;
  float beltScrollY = 0.5f;

  /// The vehicle models; templates are made in this order.
  std::vector<FactoryVehicleModel> vehicleModels{
      {"Sedan", 3, 3, false},
      {"Pickup", 3, 4, true},
      {"Van", 4, 4, false},
  };
  /// Model of each vehicle waiting in the queue when the scene starts, front first.
  std::vector<int> queueModels{0, 1, 2};
  /// Body colours; each new vehicle draws one (GameManager::vehicleColors).
  std::vector<Color> vehicleColors{
      {0.85f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.85f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1}};

  /// What is wrong with these numbers ("" when they fit together).
  std::string Problem() const;

  /// Speed level prices rising by about 12 % a level from 500.
  static std::vector<int> DefaultRobotSpeedPrices() {
    std::vector<int> prices;
    double p = 500;
    for (int level = 1; level < 100; ++level) {
      prices.push_back(static_cast<int>(p / 10) * 10);
      p = p * 1.12 < 2.0e9 ? p * 1.12 : 2.0e9;
    }
    return prices;
  }
};

}  // namespace fy
