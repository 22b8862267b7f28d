// libFuzzer target: the save store's open path. Built by `./dev fuzz` (clang, separate from the main build).
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const std::string broke = fy::fuzz::CheckStoreOpenInput(data, size); !broke.empty()) {
    std::fprintf(stderr, "fuzz_store: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
