#pragma once
#include "content/CoreFixture.h"
#include "content/CrusherYard.h"
#include "content/FactoryArea.h"
#include "content/InteractionContent.h"
#include "content/ProductionKit.h"
#include "platform/core/Math.h"

namespace fy {

// What each area takes from the core scene, in one place: the main scene, the test fixtures
// and the benches wire their areas through these.

/// The crusher yard's links: the game manager and the crusher panel.
CrusherYardLinks YardLinksFrom(const CoreFixture& core);
/// The car factory's wiring: the game manager, the effects, the car factory panel and the
/// canvas for its stock label; its root at `position`.
FactoryAreaWiring FactoryWiringFrom(const CoreFixture& core, Vec3 position = Vec3(0));
/// A production area's wiring (ship dock, plane hangar, power house): the panel at
/// `uiRefsPanel` (a UIRefs::k...Panel), the canvas, its root at `position`.
ProductionAreaWiring ProductionWiringFrom(const CoreFixture& core, int uiRefsPanel, Vec3 position);
/// The interaction's links to the core scene (camera, canvas, every panel); the caller adds
/// the areas to tap.
InteractionLinks InteractionLinksFrom(const CoreFixture& core);

}  // namespace fy
