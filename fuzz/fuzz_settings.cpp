// libFuzzer target: the settings parser. Built by `./dev fuzz` (clang, separate from the main build).
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const std::string broke = fy::fuzz::CheckSettingsInput(data, size); !broke.empty()) {
    std::fprintf(stderr, "fuzz_settings: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
