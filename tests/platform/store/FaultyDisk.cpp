/*
 * Puts a thin layer between SQLite and the system's VFS. SQLite opens a file through Open, which
 * lets the real VFS open its own file behind ours and then hands SQLite our method table. From
 * then on each call is forwarded to the real file, except that writes, truncations, syncs and
 * shared memory maps are refused and counted while the failing flag is set. A connection picks its
 * VFS when it opens, so the FaultyDisk must be made before the connection and outlive it.
 */
#include "platform/store/FaultyDisk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace fy::testing {

namespace {

// The callbacks are plain functions that read this state directly. There is one set for the
// process and the constructor resets it, so only one FaultyDisk may live at a time.
bool gFailing = false;
int gFailures = 0;
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

/// Our file: the real one follows it in the same allocation.
struct File {
  // Must stay the first member: SQLite passes a pointer to this base, and Of casts it back to the
  // File around it.
  sqlite3_file base;
  // The address just past this struct. It is valid only because szOsFile asks SQLite for room for
  // both files.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

// Every refusal goes through here, so failures() counts refused calls, not calls to Fail().
int Refuse(int code) {
  ++gFailures;
  return code;
}

// Closes only the real file; the memory holding both belongs to SQLite. Like every forwarder, it
// passes the real file and not f, because the real methods expect their own struct.
int Close(sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); }
// Reads work even while failing, so data already on the disk stays readable.
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
  return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, at);
}
// Refused before the real file is touched, so a failed write leaves no partial data behind.
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  if (gFailing) return Refuse(SQLITE_FULL);
  return Of(f)->real()->pMethods->xWrite(Of(f)->real(), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (gFailing) return Refuse(SQLITE_IOERR_TRUNCATE);
  return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (gFailing) return Refuse(SQLITE_IOERR_FSYNC);
  return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size); }
int Lock(sqlite3_file* f, int level) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
int DeviceCharacteristics(sqlite3_file* f) { return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real()); }
// While failing, this refuses every map request, including one for a region that already exists
// and needs no extending.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  if (gFailing) return Refuse(SQLITE_IOERR_SHMSIZE);
  return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  // No memory-mapped reads: every read goes through Read.
  (void)f, (void)at, (void)n;
  *out = nullptr;
  // OK with a null pointer is not an error to SQLite: it means no mapping is available, and SQLite
  // falls back to xRead.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), at, p);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // SQLite calls xClose after a failed open only if pMethods is set, so it starts as null.
  file->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, file->real(), flags, outFlags);
  // Follows the real file's pMethods rather than rc: a real open can fail and still need closing,
  // and then our Close has to be reachable to pass that on.
  if (file->real()->pMethods) file->base.pMethods = &gMethods;
  return rc;
}
// From here on the calls concern the VFS, not an open file. They pass gReal in place of our own
// VFS and ignore the failing flag, so deleting a file still works on a failing disk.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return gReal->xDelete(gReal, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
// Takes a library handle and a symbol name, and returns a pointer to a function; the odd shape is
// C's syntax for that.
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

}  // namespace

FaultyDisk::FaultyDisk() {
  gFailing = false;
  gFailures = 0;
  // Must come before our own registration, or the lookup would find gVfs and every call would
  // forward to itself.
  gReal = sqlite3_vfs_find(nullptr);
  if (!gReal) ADD_FAILURE() << "SQLite has no default VFS";
  // Filled by position, so the order must match SQLite's struct. Version 3 tells SQLite that the
  // shared memory methods and Fetch and Unfetch are present.
  gMethods = sqlite3_io_methods{3,
                                Close,
                                Read,
                                Write,
                                Truncate,
                                Sync,
                                FileSize,
                                Lock,
                                Unlock,
                                CheckReserved,
                                FileControl,
                                SectorSize,
                                DeviceCharacteristics,
                                ShmMap,
                                ShmLock,
                                ShmBarrier,
                                ShmUnmap,
                                Fetch,
                                Unfetch};
  std::memset(&gVfs, 0, sizeof gVfs);
  // Version 2 covers xCurrentTimeInt64 but not the system call hooks of version 3, which stay null
  // after the memset.
  gVfs.iVersion = 2;
  // SQLite allocates this many bytes per open file: our File first, then the real VFS's own
  // struct, where real() looks for it.
  gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
  gVfs.mxPathname = gReal->mxPathname;
  gVfs.zName = "fy-faulty-disk";
  gVfs.xOpen = Open;
  gVfs.xDelete = Delete;
  gVfs.xAccess = Access;
  gVfs.xFullPathname = FullPathname;
  gVfs.xDlOpen = DlOpen;
  gVfs.xDlError = DlError;
  gVfs.xDlSym = DlSym;
  gVfs.xDlClose = DlClose;
  gVfs.xRandomness = Randomness;
  gVfs.xSleep = Sleep;
  gVfs.xCurrentTime = CurrentTime;
  gVfs.xGetLastError = GetLastError;
  gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default, so code that opens a database without naming a VFS gets this one.
  EXPECT_EQ(sqlite3_vfs_register(&gVfs, 1), SQLITE_OK);
}

FaultyDisk::~FaultyDisk() {
  gFailing = false;
  sqlite3_vfs_unregister(&gVfs);
  // Registering a VFS again is allowed and moves it to the front, which makes the real one the
  // default once more.
  sqlite3_vfs_register(gReal, 1);
}

// Takes effect on the next call, also for files already open, because the callbacks check the flag
// each time.
void FaultyDisk::Fail() { gFailing = true; }
void FaultyDisk::Mend() { gFailing = false; }
// Mend() does not reset the count; only a new FaultyDisk does.
int FaultyDisk::failures() const { return gFailures; }

}  // namespace fy::testing
