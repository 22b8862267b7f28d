/*
 * Checks a set of factory numbers against one another and returns the first mismatch as a
 * sentence, or an empty string when they fit. It changes nothing in the balance. Later checks lean
 * on earlier ones, so their order matters.
 */
#include "content/FactoryBalance.h"

#include <string>

namespace fy {

std::string FactoryBalance::Problem() const {
  const auto n = [](size_t v) { return std::to_string(v); };
  if (addRobotMaxLevel < 0) return "addRobotMaxLevel must not be negative";
  // Level 0 counts too, so the default top level 7 needs 8 entries. The sign test has to come
  // first, or a negative level would wrap to a huge size.
  const size_t levels = static_cast<size_t>(addRobotMaxLevel) + 1;
  if (vehicleWeldBonus.size() < levels)
    return "vehicleWeldBonus needs " + n(levels) + " entries (add-robot levels 0.." + std::to_string(addRobotMaxLevel) +
           "), has " + n(vehicleWeldBonus.size());
  if (addRobotPrices.size() < levels)
    return "addRobotPrices needs " + n(levels) + " entries, has " + n(addRobotPrices.size());
  if (robotSpeedMaxLevel < 2) return "robotSpeedMaxLevel must be at least 2";
  // With the default of 100 this asks for 99 entries, just what DefaultRobotSpeedPrices makes. The
  // minimum of 2 tested before keeps the subtraction at 1 or more.
  if (robotSpeedPrices.size() < static_cast<size_t>(robotSpeedMaxLevel - 1))
    return "robotSpeedPrices needs " + n(static_cast<size_t>(robotSpeedMaxLevel - 1)) + " entries, has " +
           n(robotSpeedPrices.size());
  if (minScrapToCount < 1) return "minScrapToCount must be at least 1";
  if (startResources < 0) return "startResources must not be negative";
  // This minimum also makes the read of spotStartKinds[0] further down valid.
  if (spotStartKinds.size() < 5) return "spotStartKinds needs at least 5 spots, has " + n(spotStartKinds.size());
  for (int k : spotStartKinds)
    if (k < -1 || k > 3) return "spotStartKinds holds " + std::to_string(k) + "; kinds run from -1 (empty) to 3";
  if (spotStartKinds[0] == -1) return "spotStartKinds[0] must hold a robot: vehicles arrive at the first spot";
  if (armsRotationWaitByKind.size() != 4 || weldTimeByKind.size() != 4)
    return "armsRotationWaitByKind and weldTimeByKind need one entry per robot kind (4)";
  if (armJoints < 4) return "armJoints must be at least 4 (joints 2 and 3 keep a rest pose)";
  // Has to precede the model index checks, whose message subtracts 1 from the size.
  if (vehicleModels.empty()) return "vehicleModels is empty";
  for (const FactoryVehicleModel& m : vehicleModels)
    if (m.leftParts < 1 || m.rightParts < 1)
      return "vehicle model \"" + m.name + "\" needs at least one part on each side";
  if (queueModels.empty()) return "queueModels is empty: the line needs a waiting vehicle";
  for (int q : queueModels)
    if (q < 0 || q >= static_cast<int>(vehicleModels.size()))
      return "queueModels holds model " + std::to_string(q) + "; models run from 0 to " + n(vehicleModels.size() - 1);
  if (forceIndexToUnlock < -1 || forceIndexToUnlock >= static_cast<int>(vehicleModels.size()))
    return "forceIndexToUnlock is " + std::to_string(forceIndexToUnlock) + "; it must be -1 or a model index";
  if (vehicleColors.empty()) return "vehicleColors is empty";
  return "";
}

}  // namespace fy
