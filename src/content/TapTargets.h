#pragma once
#include <string>

#include "content/InteractionBalance.h"
#include "interaction/ClickDetection.h"
#include "platform/core/Math.h"

namespace fy {

class BoxCollider;
class GameObject;
class World;

/// Puts a tap volume on `building`: a child "Tap" with a trigger box of `size` (world units
/// at scale 1) around `center` (local), on the tap layer, and a ClickDetection of `type`
/// (`id` is the crusher number for crushers). The volume lives on a child of its own so that
/// its ray hits reach only the ClickDetection, never the building's own components.
ClickDetection& AddTapTarget(World& world, GameObject& building, ClickDetection::ObjectType type, int id, Vec3 size,
                             Vec3 center = Vec3(0, 0, 0), const TapTargetBalance& balance = {});

/// Draws a tap volume made by AddTapTarget as the plot its building stands in: model
/// `model` fitted into the volume's box, so that what is drawn is what is tapped.
void DrawTapPlot(ClickDetection& tap, const char* model);

/// Adds a ClickDetection to an object that already receives taps on its own collider (a
/// locked area whose manager sells it on a tap): both see the same presses.
ClickDetection& AddTapDetection(GameObject& tapped, ClickDetection::ObjectType type, int id = 0);

}  // namespace fy
