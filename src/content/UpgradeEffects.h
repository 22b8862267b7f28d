#pragma once

namespace fy {

struct FactoryBalance;
struct GameBalance;
struct MainScene;

/// Percent change in cars an hour when two robots of `kind` (side by side, one welding each
/// side) become one robot of kind + 1 welding both sides, at base line speed `baseSpeed`,
/// worked out from the robots' authored times over the vehicle models' parts.
int MergeGainPercent(const FactoryBalance& balance, int kind, float baseSpeed);

/// Gives every upgrade line of the panels the real effect of its purchase ("Fuel burns
/// 6 s -> 7 s a unit", "Line speed 1.0 -> 1.5 (cap 3.0)"), worked out from `balance`, and
/// puts a MergeOffer on the merge button. Does nothing for what the scene lacks (headless
/// panels without descriptions, no merge button).
void AddUpgradeEffects(const MainScene& scene, const GameBalance& balance);

}  // namespace fy
