#pragma once
#include <cstdint>

namespace fy {

class Object;

/// Shared liveness cell of one engine object. Handles keep the cell alive; the object
/// clears `ptr` when it dies, so every handle reads empty from then on.
/// Single-threaded by design: the count is not atomic.
struct LifeToken {
  Object* ptr = nullptr;
  uint32_t refs = 1;
  void Retain() { ++refs; }
  void Release() {
    if (--refs == 0) delete this;
  }
};

/// Base of everything a handle may point at (game objects and components).
/// Copying an object gives the copy a fresh identity; while an Instantiate is running the
/// identity comes from the clone map so that handles into the copied tree can be remapped.
class Object {
 public:
  Object();
  Object(const Object& other);
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): identity never moves, so there is nothing to assign
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// The liveness cell; handles retain it.
  LifeToken* lifeToken() const { return token_; }

 private:
  LifeToken* token_;
};

/// Active only while Instantiate copies a tree: maps each original's cell to its copy's,
/// so that copying a handle that points inside the template points into the copy.
class CloneMap {
 public:
  /// The map of the Instantiate in progress, or null.
  static CloneMap* active();
  /// Installs this map for the lifetime of the scope.
  CloneMap();
  ~CloneMap();
  CloneMap(const CloneMap&) = delete;
  CloneMap& operator=(const CloneMap&) = delete;

  /// Reserves the copy's cell for `original` (before the copy exists).
  void Reserve(const Object& original);
  /// The cell reserved for `original`'s copy, or null when it is outside the tree.
  LifeToken* Find(const LifeToken* original) const;

 private:
  struct Impl;
  Impl* impl_;
  CloneMap* previous_;
};

}  // namespace fy
