#include <string>

#include "core/CoreSceneTest.h"
#include "core/UIRefs.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace fy {
namespace {

class UIRefsPanelsTest : public testing::CoreSceneTest {};

// Every UIRefs place holds the panel of its name, whose buttons sit on the panel object of
// the same building, built at its place in the InGameUIManager order.
TEST_F(UIRefsPanelsTest, EachIndexHoldsItsOwnBuildingsPanel) {
  BuildCore();
  struct Case {
    UIRefs::PanelIndex index;
    const char* taskName;
    const char* object;
    size_t built;
  };
  const Case cases[] = {
      {UIRefs::kCarFactoryPanel, "FactoryUI", "FactoryPanel", 1},
      {UIRefs::kShipPanel, "ShipUI", "ShipPanel", 3},
      {UIRefs::kCrusherPanel, "CrusherUI", "CrusherPanel", 0},
      {UIRefs::kPowerHousePanel, "PowerHouseUI", "PowerHousePanel", 2},
      {UIRefs::kPlanePanel, "PlaneUI", "PlanePanel", 4},
  };
  ASSERT_EQ(scene.uiRefs->taskSpecificUIs.size(), size_t{UIRefs::kPanelCount});
  ASSERT_EQ(scene.panels.size(), size_t{UIRefs::kPanelCount});
  for (const Case& c : cases) {
    const UIRefs::TaskSpecificUI& ui = scene.uiPanel(c.index);
    EXPECT_EQ(ui.taskName, c.taskName);
    ASSERT_NE(ui.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton), nullptr) << c.taskName;
    const Transform* parent = ui.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton)->gameObject().transform().parent();
    ASSERT_NE(parent, nullptr) << c.taskName;
    EXPECT_EQ(parent->gameObject().name, c.object);
    EXPECT_EQ(scene.panels[c.built].root->name, c.object) << "built out of the InGameUIManager order";
  }
}

}  // namespace
}  // namespace fy
