#pragma once
#include <string_view>

namespace fy {

class GameObject;
class World;

/// Reports `kind` ("enter", "finish", "leave") of `vehicle` on the line named `line`
/// ("factory", "ship") when a recorder listens; does nothing otherwise.
void ReportVehicle(World& world, const char* kind, std::string_view line, const GameObject& vehicle);

}  // namespace fy
