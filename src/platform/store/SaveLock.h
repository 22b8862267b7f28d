#pragma once
#include <string>

namespace fy {

/// One game per save: held by the store of a save file while it lives. On the desktop it is
/// an flock() on `<save>.lock`, which names its holder; a build whose page holds a lock of
/// its own (the web build) swaps this file's implementation and keeps the interface.
class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  /// Takes the lock of the save at `path` into `*lock` (left empty when none can be made
  /// there: a read-only folder, where no other game can write the save either). False with
  /// `*refusal` ("is in use by ...", "cannot be locked: ...") when another program holds it
  /// or the lock cannot be taken; the save must then be left alone.
  static bool Take(const std::string& path, SaveLock* lock, std::string* refusal);
  /// The program holding the save at `path` (what its lock names), or empty when none does.
  static std::string HolderOf(const std::string& path);

 private:
  int fd_ = -1;
};

}  // namespace fy
