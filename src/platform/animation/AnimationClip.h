#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace fy {

/// One key of a position or scale track: a local value at a time in seconds.
struct VectorKey {
  float time = 0;
  Vec3 value{0, 0, 0};
};
/// One key of a rotation track: a local rotation at a time in seconds.
struct RotationKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
};

/// The keyframed local position, rotation and scale of one object of an animated tree.
/// An empty key list leaves that property alone.
struct TransformTrack {
  /// "" for the animator's own object, else a path of names below it ("Arm/Gripper").
  std::string path;
  std::vector<VectorKey> position;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
};

/// Keyframed transform tracks over time, authored in content and shared between animators
/// (hold it by std::shared_ptr<const AnimationClip>). Values between keys are interpolated
/// linearly (rotations by the shortest spherical blend); before the first key and after the
/// last the end keys hold.
class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string clipName, float clipLength = 0, bool looping = false)
      : name(std::move(clipName)), length(clipLength), loop(looping) {}

  std::string name;
  /// Seconds; 0 or less means "up to the last key".
  float length = 0;
  /// A looping clip wraps to its start; a one-shot clip holds its last pose.
  bool loop = false;

  /// Adds a local position key of the object at `path` (keys stay sorted by time).
  AnimationClip& AddPosition(std::string_view path, float time, const Vec3& value);
  /// Adds a local rotation key.
  AnimationClip& AddRotation(std::string_view path, float time, const Quat& value);
  /// Adds a local rotation key given as Euler degrees (Z, then X, then Y).
  AnimationClip& AddEuler(std::string_view path, float time, const Vec3& degrees);
  /// Adds a local scale key.
  AnimationClip& AddScale(std::string_view path, float time, const Vec3& value);

  const std::vector<TransformTrack>& tracks() const { return tracks_; }
  /// The track of `path`, or null.
  const TransformTrack* FindTrack(std::string_view path) const;
  /// Playing length in seconds: `length` when set, else the time of the last key.
  float duration() const;

  /// Value of a track at `time` seconds (the keys must be sorted; an empty list gives zero).
  static Vec3 Sample(const std::vector<VectorKey>& keys, float time);
  static Quat Sample(const std::vector<RotationKey>& keys, float time);

 private:
  TransformTrack& Track(std::string_view path);
  std::vector<TransformTrack> tracks_;
};

}  // namespace fy
