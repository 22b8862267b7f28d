#pragma once
#include "content/CoreFixture.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// A world holding the core fixture scene; BuildCore runs its first frame so every
/// manager has started.
class CoreSceneTest : public WorldTest {
 protected:
  void BuildCore(const CoreFixtureOptions& options = {}) {
    scene = BuildCoreFixture(world(), options);
    StepFrames(1);
  }
  CoreFixture scene;
};

}  // namespace fy::testing
