// The forgeyard executable: `play` opens the window, `sim` runs the game headless.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: forgeyard <command> [options]\n"
    "\n"
    "commands:\n"
    "  play        open the game window\n"
    "  sim         run the game headless and print what happened\n"
    "\n"
    "options:\n"
    "  --save PATH   save file (default: the user's data folder)\n"
    "  --seed N      seed of the game's randomness\n"
    "  --help        this text\n"
    "  --version     the version\n";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "forgeyard: %s (try --help)\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return BadArguments("no command given");
  const std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "--version") {
    std::printf("forgeyard %s\n", FY_VERSION);
    return 0;
  }
  if (cmd != "play" && cmd != "sim") return BadArguments("unknown command '" + cmd + "'");
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--save" || a == "--seed") {
      if (i + 1 >= argc) return BadArguments("option " + a + " needs a value");
      const std::string v = argv[++i];
      if (a == "--seed" && (v.empty() || v.find_first_not_of("0123456789") != std::string::npos))
        return BadArguments("--seed wants a whole number, got '" + v + "'");
      continue;
    }
    return BadArguments("unknown option '" + a + "'");
  }
  std::fprintf(stderr, "forgeyard: the game scene does not exist yet; '%s' has nothing to run\n", cmd.c_str());
  return 2;
}
