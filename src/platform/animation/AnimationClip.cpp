/*
 * Stores keys per object path and samples them at a given time. The Add methods find or create the
 * path's track and insert in time order; duration and both Sample overloads rely on that order,
 * the first by reading the last key and the others by binary search.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace fy {

namespace {
template <class Key, class V>
void InsertSorted(std::vector<Key>& keys, float time, const V& value) {
  // After keys of equal time, so that two keys at one instant make a step.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  keys.insert(it, Key{time, value});
}

// Index of the first key later than `time`, or the key count if there is none. For keys at 0, 1, 1
// and 2, time 1 gives 3, so the later of the two equal keys starts the segment and the step takes
// effect at once.
template <class Key>
size_t SegmentEnd(const std::vector<Key>& keys, float time) {
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; }) -
      keys.begin());
}
}  // namespace

TransformTrack& AnimationClip::Track(std::string_view path) {
  for (auto& t : tracks_)
    if (t.path == path) return t;
  // Adding a track may move the others in memory, so a reference returned earlier must not be kept
  // across this call.
  tracks_.push_back(TransformTrack{std::string(path), {}, {}, {}});
  return tracks_.back();
}

const TransformTrack* AnimationClip::FindTrack(std::string_view path) const {
  for (auto& t : tracks_)
    if (t.path == path) return &t;
  return nullptr;
}

AnimationClip& AnimationClip::AddPosition(std::string_view path, float time, const Vec3& value) {
  InsertSorted(Track(path).position, time, value);
  return *this;
}
AnimationClip& AnimationClip::AddRotation(std::string_view path, float time, const Quat& value) {
  // Normalized on entry because the spherical blend works on unit quaternions.
  InsertSorted(Track(path).rotation, time, glm::normalize(value));
  return *this;
}
AnimationClip& AnimationClip::AddEuler(std::string_view path, float time, const Vec3& degrees) {
  return AddRotation(path, time, math::Euler(degrees));
}
AnimationClip& AnimationClip::AddScale(std::string_view path, float time, const Vec3& value) {
  InsertSorted(Track(path).scale, time, value);
  return *this;
}

float AnimationClip::duration() const {
  if (length > 0) return length;
  float last = 0;
  for (auto& t : tracks_) {
    if (!t.position.empty()) last = std::max(last, t.position.back().time);
    if (!t.rotation.empty()) last = std::max(last, t.rotation.back().time);
    if (!t.scale.empty()) last = std::max(last, t.scale.back().time);
  }
  return last;
}

Vec3 AnimationClip::Sample(const std::vector<VectorKey>& keys, float time) {
  if (keys.empty()) return Vec3(0);
  const size_t hi = SegmentEnd(keys, time);
  if (hi == 0) return keys.front().value;
  if (hi == keys.size()) return keys.back().value;
  const VectorKey& a = keys[hi - 1];
  const VectorKey& b = keys[hi];
  const float span = b.time - a.time;
  // With keys at 1 s and 3 s, time 1.5 gives (1.5 - 1) / 2 = 0.25 of the way. The span test avoids
  // dividing by zero.
  return math::Lerp(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0f);
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time) {
  // The identity rotation; the constructor takes w first.
  if (keys.empty()) return Quat(1, 0, 0, 0);
  const size_t hi = SegmentEnd(keys, time);
  if (hi == 0) return keys.front().value;
  if (hi == keys.size()) return keys.back().value;
  const RotationKey& a = keys[hi - 1];
  const RotationKey& b = keys[hi];
  const float span = b.time - a.time;
  return math::Slerp(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0f);
}

}  // namespace fy
