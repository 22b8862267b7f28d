/*
 * Checks the camera's balance values and builds the rig that carries the camera above the ground.
 * The camera hangs under the rig and holds the pinch zoom, while the swipe and follower components
 * sit on the rig itself. Swiping gets lists of view points and the follower gets a start marker,
 * all placed under one separate root. BuildCameraRig does not call Problem, so the caller has to
 * check the balance beforehand.
 */
#include "content/CameraRig.h"

#include <cmath>
#include <string>

#include "interaction/ObjectFollower.h"
#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fy {

namespace {

// Places may be given at any height; just their x and z count for the rig and its points.
Vec3 Ground(Vec3 p) { return Vec3(p.x, 0, p.z); }

// The position is set after parenting and in world space, so the parent's own place does not shift
// the point.
Transform& MakePoint(World& w, const std::string& name, Transform& parent, Vec3 at) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  obj.transform().SetPosition(at);
  return obj.transform();
}

}  // namespace

// Returns the first broken rule as text, or an empty string when all of them hold. The conditions
// are written as negations so that a NaN, which fails every ordered comparison, is reported too.
std::string CameraRigBalance::Problem() const {
  if (!(rigHeight > 0)) return "camera.rigHeight must be above 0, found " + std::to_string(rigHeight);
  // The bounds are exclusive because the builder divides by the tangent of the pitch: at 0 degrees
  // the camera's distance would be infinite.
  if (!(cameraPitch > 0 && cameraPitch < 90))
    return "camera.cameraPitch must lie in 0..90 degrees (exclusive), found " + std::to_string(cameraPitch);
  if (!(minFieldOfView >= PinchZoom::kLowestFieldOfView && maxFieldOfView <= PinchZoom::kHighestFieldOfView &&
        minFieldOfView < maxFieldOfView))
    return "camera.minFieldOfView and maxFieldOfView must rise within 10..120 degrees, found " +
           std::to_string(minFieldOfView) + ".." + std::to_string(maxFieldOfView);
  // Comes after the range check, so the minimum is already known to lie below the maximum.
  if (!(fieldOfView >= minFieldOfView && fieldOfView <= maxFieldOfView))
    return "camera.fieldOfView must lie in minFieldOfView..maxFieldOfView, found " + std::to_string(fieldOfView);
  if (!(smoothTime > 0)) return "camera.smoothTime must be above 0, found " + std::to_string(smoothTime);
  if (!(followerMovementSpeed > 0))
    return "camera.followerMovementSpeed must be above 0, found " + std::to_string(followerMovementSpeed);
  return "";
}

CameraRig BuildCameraRig(World& world, Camera& camera, const CameraRigPlaces& places, const CameraRigBalance& balance,
                         bool tutorialDrivesCamera) {
  CameraRig r;
  world.Build([&](World& w) {
    GameObject& rig = w.CreateGameObject("CameraRig");
    rig.transform().SetPosition(Ground(places.start) + Vec3(0, balance.rigHeight, 0));
    r.rig = &rig;

    // The camera stands back from the rig so that its view axis meets the ground right
    // under the rig: the rig's x and z are the centre of the view.
    Transform& cam = camera.transform();
    cam.SetParent(&rig.transform(), false);
    // With a height of 10 and a pitch of 45 degrees the tangent is 1, so the camera sits 10 back,
    // and its axis drops 10 over those 10 to meet the ground under the rig.
    const float back = balance.rigHeight / std::tan(balance.cameraPitch * math::kDeg2Rad);
    cam.SetLocalPosition(Vec3(0, 0, -back));
    cam.SetLocalEulerAngles(Vec3(balance.cameraPitch, 0, 0));
    camera.fieldOfView = balance.fieldOfView;
    // Keeps a larger value if the camera has one. ScreenView::HitAt casts its rays this far, so
    // taps depend on it as well as drawing.
    camera.farClipPlane = std::max(camera.farClipPlane, 1000.0f);
    r.camera = &camera;
    PinchZoom& zoom = camera.gameObject().AddComponent<PinchZoom>();
    zoom.perspectiveZoomSpeed = balance.perspectiveZoomSpeed;
    zoom.orthoZoomSpeed = balance.orthoZoomSpeed;
    zoom.minFieldOfView = balance.minFieldOfView;
    zoom.maxFieldOfView = balance.maxFieldOfView;
    r.zoom = &zoom;

    GameObject& points = w.CreateGameObject("CameraViewPoints");
    SwipeMovement& swipe = rig.AddComponent<SwipeMovement>();
    swipe.xMoveSpeed = balance.xMoveSpeed;
    swipe.zMoveSpeed = balance.zMoveSpeed;
    swipe.smoothTime = balance.smoothTime;
    // Paired by index with the names below; a new view needs an entry in both arrays and a higher
    // loop bound.
    const Vec3 views[] = {places.crusher, places.factory, places.powerhouse, places.shipBuilder, places.planeBuilder};
    const char* names[] = {"CrusherView", "FactoryView", "PowerHouseView", "ShipView", "PlaneView"};
    for (int k = 0; k < 5; ++k)
      swipe.positions.emplace_back(&MakePoint(w, names[k], points.transform(), Ground(views[k]) + balance.viewOffset));
    // Fills six slots whatever the number of crushers, repeating the last one: three crushers give
    // 0, 1, 2, 2, 2, 2. With none given, every slot uses places.crusher.
    for (int k = 0; k < 6; ++k) {
      Vec3 at = places.crusher;
      if (!places.crushers.empty()) at = places.crushers[std::min(static_cast<size_t>(k), places.crushers.size() - 1)];
      swipe.crusherCampositions.emplace_back(
          &MakePoint(w, "CrusherView" + std::to_string(k), points.transform(), Ground(at) + balance.viewOffset));
    }
    // Taken once both loops have filled the lists.
    r.positions = swipe.positions;
    r.crusherCampositions = swipe.crusherCampositions;
    r.swipe = &swipe;

    Transform& marker = MakePoint(w, "TutorialStartMarker", points.transform(), Ground(places.start));
    r.startMarker = &marker;
    ObjectFollower& follower = rig.AddComponent<ObjectFollower>();
    follower.target = &marker;
    follower.positionOffset = balance.followerOffset;
    follower.movementSpeed = balance.followerMovementSpeed;
    follower.rotationSpeed = balance.followerRotationSpeed;
    follower.startRotation = balance.followerStartRotation;
    follower.followZOnly = balance.followerZOnly;
    r.follower = &follower;

    // Exactly one of the two starts enabled: the follower when the tutorial drives the camera,
    // otherwise the swipe.
    swipe.SetEnabled(!tutorialDrivesCamera);
    follower.SetEnabled(tutorialDrivesCamera);
  });
  return r;
}

}  // namespace fy
