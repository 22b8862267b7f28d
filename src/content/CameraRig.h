#pragma once
#include <vector>

#include "content/InteractionBalance.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Camera;
class GameObject;
class ObjectFollower;
class PinchZoom;
class SwipeMovement;
class Transform;
class World;

/// Ground points (x, z; y is ignored) of what the camera shows when a panel opens.
struct CameraRigPlaces {
  /// The rig's starting ground point (also where the follower's first marker stands).
  Vec3 start{0, 0, 0};
  /// Crusher, car factory, power house, ship builder, plane builder: SwipeMovement::positions.
  Vec3 crusher{0, 0, 0};
  Vec3 factory{0, 0, 0};
  Vec3 powerhouse{0, 0, 0};
  Vec3 shipBuilder{0, 0, 0};
  Vec3 planeBuilder{0, 0, 0};
  /// Crushers 0 to 5 (fewer entries repeat the last one; none: the crusher point).
  std::vector<Vec3> crushers;
};

/// Handles to the rig that BuildCameraRig made.
struct CameraRig {
  /// "CameraRig": the object the player pans and the tutorial steers.
  Ref<GameObject> rig;
  Ref<SwipeMovement> swipe;
  Ref<ObjectFollower> follower;
  /// On the main camera, which now hangs under the rig.
  Ref<PinchZoom> zoom;
  Ref<Camera> camera;
  /// The follower's first target: a ground marker at the start point ("TutorialStartMarker").
  Ref<Transform> startMarker;
  /// The viewing points, as SwipeMovement holds them.
  std::vector<Ref<Transform>> positions;
  std::vector<Ref<Transform>> crusherCampositions;
};

/// Puts `camera` under a new rig at the start point and the rig's height, pitched down onto
/// the rig's ground point, with the swipe pan, the pinch zoom, the follower and the viewing
/// points. With `tutorialDrivesCamera` the follower drives the rig and the swipe starts
/// switched off (the tutorial hands over at its end); otherwise the player has the camera at
/// once. Runs as one scene build (also inside a larger one).
CameraRig BuildCameraRig(World& world, Camera& camera, const CameraRigPlaces& places,
                         const CameraRigBalance& balance = {}, bool tutorialDrivesCamera = true);

}  // namespace fy
