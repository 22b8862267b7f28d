#pragma once
// A disk that fails on demand, under SQLite: a VFS over the system's own that passes every
// call through until told to fail, then refuses writes (SQLITE_FULL, as a full disk does)
// and the -shm index (SQLITE_IOERR_SHMSIZE, as when there is no room for it).

namespace fy::testing {

/// Installs the failing VFS as SQLite's default while it lives; the disk works until Fail().
class FaultyDisk {
 public:
  FaultyDisk();
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  /// From now on writes, syncs, truncations and the -shm index fail.
  void Fail();
  /// The disk works again.
  void Mend();
  /// Calls that failed since the disk was made.
  int failures() const;
};

}  // namespace fy::testing
