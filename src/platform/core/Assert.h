#pragma once
#include <cstdio>
#include <cstdlib>

/// Broken invariant in engine or game code: prints what went wrong and what to do, then aborts.
/// Active in every build type; never use it for bad outside input or content mistakes.
#define FY_ASSERT(cond, msg)                                                                      \
  do {                                                                                            \
    if (!(cond)) {                                                                                \
      std::fprintf(stderr, "%s:%d: assertion '%s' failed: %s\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)
