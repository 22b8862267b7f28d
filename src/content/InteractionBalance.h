#pragma once
#include <array>
#include <string>

#include "platform/core/Math.h"

namespace fy {

/// Authored settings of the camera rig. The rig's (x, z) is the ground point in the centre
/// of the view; the camera hangs behind and above it, pitched down onto that point, so a
/// viewing point is simply the ground point to look at. Distances are world units.
struct CameraRigBalance {
  /// The rig's height for the whole game (the tutorial's factory marker uses it too).
  float rigHeight = 47.5f;
  /// Camera pitch below the horizon, degrees.
  float cameraPitch = 50;
  /// Vertical field of view at the start, degrees, and the zoom's limits around it.
  float fieldOfView = 60;
  float minFieldOfView = 24, maxFieldOfView = 104;
  /// World units of pan per pixel of swipe, sideways and forward.
  float xMoveSpeed = 0.06f;
  float zMoveSpeed = 0.06f;
  /// Seconds the pan takes to catch up with the finger.
  float smoothTime = 0.1f;
  /// Degrees of field of view and orthographic size per pixel of pinch.
  float perspectiveZoomSpeed = 0.5f;
  float orthoZoomSpeed = 0.5f;
  /// Offset of a viewing point from the ground point of the building it shows (x, z).
  Vec3 viewOffset{0, 0, -6};

  /// Follower: approach and turn rates per second.
  float followerMovementSpeed = 7;
  float followerRotationSpeed = 3;
  /// Follower offset in rotating mode: from a ground target up to the rig's height.
  Vec3 followerOffset{0, 47.5f, 0};
  /// The follower starts in rotating mode (offset, turning with its target).
  bool followerStartRotation = true;
  /// Rotating mode aims x and y at 0 and follows z only (unused by this scene).
  bool followerZOnly = false;

  /// What is wrong with these numbers ("" when they fit together).
  std::string Problem() const;
};

/// Authored settings of the tutorial: its hint texts and markers.
struct TutorialBalance {
  /// Pressed blocks released at the start of a first run.
  int unlockedItemCount = 6;
  /// Hint texts, by hint index.
  std::array<std::string, 6> hintTexts{
      "Tap the crusher!",                        // 0: at the start
      "Upgrade the crusher!",                    // 1: crusher panel open
      "Close the panel",                         // 2: after the first upgrade
      "Trucks carry the blocks to the factory",  // 3: from the upgrade to the end
      "Tap the car factory!",                    // 4: the first delivery has arrived
      "Well done! Keep upgrading",               // 5: the end
  };
  /// Where the marker followed at the first delivery stands, relative to the factory's
  /// ground point (a ground point: the follower adds its offset).
  Vec3 truckReachedMarkerOffset{0, 0, -4};
  /// Where the factory marker stands relative to the factory (x, z; the tutorial sets its
  /// height to the rig's).
  Vec3 factoryMarkerOffset{0, 0, -6};

  /// What is wrong with these numbers ("" when they fit together).
  std::string Problem() const;
};

/// Sizes of the tap volumes put on the buildings (full edge lengths, world units).
struct TapTargetBalance {
  /// A crusher slot's volume and its ground centre relative to the slot's root (the slot runs
  /// along +z from its root: machine, belts, mouth, press, pyramid).
  Vec3 crusherSize{8, 6, 14};
  Vec3 crusherCenter{0, 0, 6};
  /// The car factory's volume, around the centre given with its building.
  Vec3 factorySize{16, 8, 44};
  /// Power house, ship and plane areas.
  Vec3 areaSize{16, 10, 16};
  /// Physics layer of the tap volumes: it meets no other layer, so a tap volume never
  /// reports contacts; only rays (the pointer's) find it.
  int layer = 30;
};

/// Everything the interaction content reads.
struct InteractionBalance {
  CameraRigBalance camera;
  TutorialBalance tutorial;
  TapTargetBalance taps;

  /// The first problem found, naming the field ("" when everything fits).
  std::string Problem() const;
};

}  // namespace fy
