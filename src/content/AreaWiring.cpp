/*
 * Picks out of a built core scene the objects, panels and canvas that the area builders work with.
 * It creates no scene objects; the results refer to ones the fixture already has.
 */
#include "content/AreaWiring.h"

#include "feedback/FXManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"

namespace fy {

CrusherYardLinks YardLinksFrom(const CoreFixture& core) {
  CrusherYardLinks links;
  links.gameManager = core.gameManager.get();
  // Stores the address of the panel entry, so that entry must stay in place while the links are in
  // use.
  links.crusherPanel = &core.uiPanel(UIRefs::kCrusherPanel);
  return links;
}

FactoryAreaWiring FactoryWiringFrom(const CoreFixture& core, Vec3 position) {
  FactoryAreaWiring wiring;
  wiring.gameManager = core.gameManager.get();
  wiring.fxManager = core.fxManager.get();
  wiring.panel = core.uiPanel(UIRefs::kCarFactoryPanel);
  wiring.uiParent = &core.canvas->transform();
  wiring.position = position;
  return wiring;
}

ProductionAreaWiring ProductionWiringFrom(const CoreFixture& core, int uiRefsPanel, Vec3 position) {
  // Filled by position: the order must match the fields of ProductionAreaWiring.
  return {core.uiPanel(uiRefsPanel), &core.canvas->transform(), position};
}

InteractionLinks InteractionLinksFrom(const CoreFixture& core) {
  InteractionLinks links;
  links.camera = core.camera.get();
  links.canvas = core.canvas.get();
  for (const auto& p : core.panels) links.panels.push_back(p.root);
  return links;
}

}  // namespace fy
