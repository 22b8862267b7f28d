// Included first in every file of the browser build (cmake/Web.cmake): the few POSIX names
// emscripten 3.1.6's C library lacks, so the sources stay as they are.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#else
#include <errno.h>
#endif

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
// No renameat2: callers see ENOSYS and take their check-then-rename path (one tab at a time
// holds the save, so nothing races with it).
static inline int renameat2(int, const char*, int, const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}
#endif
