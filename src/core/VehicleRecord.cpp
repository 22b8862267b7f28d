/*
 * Passes a vehicle event to the world's recorder, which also supplies the id that tells vehicles
 * of the same name apart.
 */
#include "core/VehicleRecord.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"

namespace fy {

void ReportVehicle(World& world, const char* kind, std::string_view line, const GameObject& vehicle) {
  if (RecordSink* r = world.records())
    r->Report(kind, {{"line", std::string(line)}, {"vehicle", vehicle.name}, {"vehicleId", r->IdOf(vehicle)}});
}

}  // namespace fy
