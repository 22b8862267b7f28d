#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "core/GameManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Animator;
class Collider;
class ConveyorBelt;
class GameObject;
class Material;
class SpotReferences;
class Text;
class TransportTruck;
class Transform;

/// The car factory line: the queue of waiting vehicles, the robots and their spots, the
/// three conveyor sections, the stock of resources that trucks deliver at the intake
/// trigger (a box trigger on this object), the line speed the player raises by tapping,
/// the pay-out when a finished vehicle drives out, and the melting machine that shows
/// whether stock is there. Reached through `instance`.
///
/// One vehicle's way: an intake carries the next waiting vehicle into the first robot
/// pair's triggers (using one resource); the robots weld it, may hand it to the next pair,
/// and paint it; then it is driven out and paid for once; leaving the first robot's trigger
/// calls in the next vehicle.
class CFGamePlay : public Behaviour<CFGamePlay> {
 public:
  /// Animator states a vehicle's content provides: onto the line, and off it after payment.
  static constexpr const char* kVehicleInState = "VehicleIn";
  static constexpr const char* kVehicleOutState = "VehicleOut";
  /// How long the intake lets "VehicleIn" play before it stops the belts and the animator,
  /// seconds: the clip must have brought the vehicle to the first pair by then.
  static constexpr double kVehicleInWait = 1.15;

  /// Robot spots in line order; index 0 is where vehicles arrive.
  std::vector<Ref<SpotReferences>> spotReferences;
  /// Every robot of the line, kind-major: kind k on spot s at k * numberOfRobotsInLine + s.
  std::vector<Ref<GameObject>> allRoboticArms;
  /// Index in the waiting queue of the vehicle the intake takes.
  int curretVehicle = 0;
  /// Waiting vehicles of the normal set, in queue order; new ones are appended.
  std::vector<Ref<Transform>> vehicles;
  /// Waiting vehicles of the alternative set.
  std::vector<Ref<Transform>> legoVehicles;
  /// Conveyor section from the queue onto the line.
  Ref<GameObject> startConveyor;
  /// Conveyor section under the robots.
  Ref<GameObject> robotsConveyor;
  /// Conveyor section from the line to the exit.
  Ref<GameObject> endConveyor;
  /// Templates of new vehicles of the normal set (kept inactive; copies are shown).
  std::vector<Ref<Transform>> dummyVehicles;
  /// Templates of new vehicles of the alternative set.
  std::vector<Ref<Transform>> dummyLegoVehicles;
  /// When not -1, every new vehicle is made from this template index.
  int forceIndexToUnlock = -1;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<CFGamePlay> instance;
  /// Finished vehicles paid out since the scene started (read by the headless report).
  int vehiclesPaid = 0;
  /// The add-robot level a vehicle pays by (the index into GameManager::vehicleWeldBonus),
  /// told by the add-robot upgrade whenever it loads or buys a level; unset without one.
  std::optional<int> addRobotLevel;
  /// Robots per kind, equal to the number of spots.
  int numberOfRobotsInLine = 6;
  /// Belts of each section (gathered in Start).
  std::vector<Ref<ConveyorBelt>> startConveyorBelts;
  std::vector<Ref<ConveyorBelt>> robotsConveyorBelts;
  std::vector<Ref<ConveyorBelt>> endConveyorBelts;
  /// World position where every new waiting vehicle is placed (the last one's at Start).
  Vec3 lastVehiclePosRef{0, 0, 0};
  /// A press went down this frame.
  bool tapPressed = false;
  /// Max-speed mode: the tap speed logic is frozen (the decay goes on).
  bool maxSpeedActivated = false;
  /// Line speed factor; robots shorten their arm moves by currentTimeScale - 1.
  float currentTimeScale = 1;
  /// Speed step per tap and per decay step (from GameManager in Start).
  float gameSpeedInc = GameManager::kDefaultGameSpeedInc;
  /// Upper bound of currentTimeScale (from GameManager in Start).
  float maxSpeed = GameManager::kDefaultMaxSpeed;
  /// Seconds between two decay steps (from GameManager in Start).
  float resetTime = GameManager::kDefaultResetTime;
  /// Lower bound of currentTimeScale; set by the robot speed upgrade (at least 1).
  float startSpeed = 0;
  /// Delivered blocks per resource (at least 1).
  int minScrapToCount = 3;
  /// Resources in stock: vehicles that may still enter the line.
  int maxResources = 1;
  /// Delivered blocks not yet counted into a resource (always below minScrapToCount).
  int currentScrapCount = 0;
  /// Where unloaded blocks are thrown to.
  Ref<Transform> loadingPosition;
  /// Shows maxResources.
  Ref<Text> resourcesText;
  /// Melting-steel effect of the machine ("EnableMeltingSteel").
  Ref<Animator> meltingMetal;
  /// The first delivery has been reported to the tutorial.
  bool clickedFirst = false;
  /// Where the dollar pop-up shows.
  Ref<GameObject> dollarPopUpPos;
  /// First material of the tilting machine while stock is there, and while it is not.
  std::shared_ptr<Material> lavaMaterial;
  std::shared_ptr<Material> normalMaterial;
  /// Carries a particle effect played when the machine turns on.
  Ref<GameObject> blastParticles;
  /// The lava stream, scaled along its x axis.
  Ref<GameObject> lavaOut;
  /// The tilting melting machine (mesh renderer; its local rotation is tweened).
  Ref<GameObject> tiltMachine;
  /// Carries an animator with the "EnableMeltingSteel" parameter.
  Ref<GameObject> conveyorLava;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Takes the speed settings, starts the decay, frees every robot, gathers the belts,
  /// hides the set not in use and starts the first intake.
  void Start() override;
  /// Line speed: a press raises it by one step, clamped to startSpeed..maxSpeed.
  void Update() override;
  /// Stock display and the melting machine switch.
  void FixedUpdate() override;
  /// Intake trigger: a loaded truck of type vehicleDeliever is unloaded into the stock.
  void OnTriggerEnter(Collider& other) override;

  /// The intake: after 3 s, if the robot on the first spot is free and stock is there,
  /// carries the next waiting vehicle onto the line and spawns a fresh waiting one.
  Sequence InstantiateAndTransferVehicle();
  /// Spawns one new waiting vehicle (the others do not move).
  void BringAllForward();
  /// Appends a copy of a random (or the forced) template at lastVehiclePosRef.
  void SpawnNew();
  /// Drives a finished vehicle to the exit and pays for it when it starts; destroys it later.
  Sequence MoveToEnd(Ref<GameObject> vehicleHere);
  /// Starts MoveToEnd on this component (for authored events).
  void MoveVehicleToEnd(GameObject& vehicleHere);
  /// After waitTime, hands the vehicle of robot indexHere to robot i if i is active and free.
  Sequence CheckNextAndPush(bool byPass, float waitTime, int i, int indexHere, int previousIndex);
  /// Moves the vehicle of robot `index` to the stop of robot `index2` and interrupts the
  /// pair that worked on it.
  void PushOrPullVehicleAndReset(int index, int index2, int previousIndex);
  /// Enables or disables every belt in the list.
  void EnableDisableConveyors(bool valueToSet, const std::vector<Ref<ConveyorBelt>>& conveyorBelts);
  /// Disables the robots section's belts (delayed call).
  void DisableRobotsConveyors();
  /// A dollar sign jumps up above dollarPopUpPos 7.35 s after a drive-out starts.
  Sequence DisplayDollarPopUp();
  /// The decay of the line speed: every resetTime without a press, one step down.
  Sequence ResetSpeed();
  /// Press handler of the max-speed button: toggles max-speed mode, tinting the pressed
  /// button yellow while on and white while off.
  void SetMaxSpeed();

  /// Unloads the truck behind `other`: counts all n blocks into the stock at once, halts
  /// the truck, throws the blocks to loadingPosition, then starts an intake.
  Sequence AddResource(int numberOfStacks, Ref<Collider> other);
  /// Halts a truck for waitTime seconds of game time, then lets it drive on.
  void EnableDisableTruck(TransportTruck& transport, float waitTime);
  /// Opens the intake trigger again (delayed call, 20 s after an unloading began).
  void ResetCollider();
  /// Reports the first delivery of the scene to the tutorial, once.
  void TutorialShown();
  /// Turns the melting machine on or off over about 6.5 s.
  Sequence SetLavaFlow(bool valueToSet, Vec3 anglesToSet, float outLavaScale);

  /// Frees every robot of the line.
  void SetAllRobotsControls();
  /// Copies gameSpeedInc, maxSpeed and resetTime from GameManager.
  void GetDataFromGameManager();
  /// Hides the vehicle set not in use.
  void EnableDisableLegoVehciles();

 private:
  enum class Machine { unknown, on, off };
  /// Whether stock is there, as the machine shows it.
  bool HasStock() const { return !(currentScrapCount <= 0 && maxResources <= 0); }
  void LavaOffCheck();
  std::vector<Ref<Transform>>& QueueInUse();

  NoCopy<Machine> machine_;
  /// An intake is carrying a vehicle onto the line (between its check and its end).
  NoCopy<bool> intakeCarrying_;
};

}  // namespace fy
