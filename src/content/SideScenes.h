#pragma once

namespace fy {

class SceneManager;
class World;

/// Build indices of the side scenes (0 is the main scene).
inline constexpr int kFriesSceneIndex = 1;
inline constexpr int kFightSceneIndex = 2;
inline constexpr int kTrashSceneIndex = 3;

/// Registers the fries line (1), the ragdoll fight (2) and the trash-picking robot (3).
void RegisterSideScenes(SceneManager& scenes);

/// Scene builders (run inside World::Build by the scene manager).
void BuildFriesScene(World& w);
void BuildFightScene(World& w);
void BuildTrashScene(World& w);

}  // namespace fy
