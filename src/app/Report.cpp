// `forgeyard report`: a sweep of autoplayer runs (seeds x players x balance files), each an
// independent `forgeyard sim` process with a JSON result, merged into one folder with a page.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Runs.h"
#include "autoplay/PlayerSettings.h"
#include "content/GameBalance.h"
#include "report/BalanceSweep.h"
#include "report/ReportData.h"
#include "report/ReportPage.h"
#include "report/RunResult.h"

namespace fy::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kReportUsage =
    "usage: forgeyard report [options]\n"
    "  runs seeds x players x balance files as separate `forgeyard sim --player` processes and\n"
    "  writes DIR/index.html, DIR/runs.csv, DIR/runs.json and every run's JSON in DIR/runs/\n"
    "\n"
    "  --seeds N          seeds 1..N (default 8)\n"
    "  --player SETTINGS  a player, NAME[:apm=N,reaction=S,jitter=J]; repeat for more\n"
    "                     (default: tutorial, cheapest, payback and saver)\n"
    "  --balance FILE     a balance file; repeat to compare files (default: the shipped one)\n"
    "  --seconds N        game seconds of each run (default 3600); a run ends sooner when its\n"
    "                     player has bought everything\n"
    "  --jobs N           processes at once (default: the machine's cores)\n"
    "  --out DIR          the report folder (default: report); one that holds another\n"
    "                     report's runs is refused unless --replace (its runs go) or --add\n"
    "                     (the new runs join them) is given\n"
    "  --emit-jobs FILE   write one shell command per run to FILE (each prints its JSON on\n"
    "                     stdout) instead of running them, e.g. for GNU parallel:\n"
    "                       parallel --results DIR/runs < FILE\n"
    "                       parallel --sshloginfile HOSTS --results DIR/runs < FILE\n"
    "  --vary PATH=LOx..HIx[:STEPS]\n"
    "                     a sweep: the balance file (the first --balance, else the shipped one)\n"
    "                     with the number(s) at PATH scaled by STEPS factors from LO to HI\n"
    "                     (default 5, evenly on a log scale), written to DIR/balances/ and run\n"
    "                     beside it; repeat for more keys (the page draws each key's response\n"
    "                     and a tornado chart of them all)\n"
    "  --merge DIR        build the report from the run results found under DIR (any *.json\n"
    "                     or `stdout` file below it); the page goes to DIR unless --out is given\n";

// The defaults and the empty values are settled at the end of ParseReportOptions; after it
// succeeds, `players`, `balances`, `out` and `jobs` are filled in.
struct ReportOptions {
  int seeds = 8;
  std::vector<std::string> players;
  // An empty string stands for the shipped balance file, here and in MakeJobs.
  std::vector<std::string> balances;
  double seconds = 3600;
  int jobs = 0;
  std::string out;
  bool replace = false;  // --replace: an earlier report in `out` goes
  bool add = false;      // --add: the new runs join an earlier report in `out`
  std::string emitJobs;
  std::string merge;
  // This report's own command line, quoted for a shell, to be shown with the page.
  std::string command;
  std::vector<SweepSpec> sweeps;
};

// One simulation to run. `args` starts with the program itself, `name` is the stem of its files in
// runs/, and `seconds` is the game time asked for, which weighs the run in the progress bar.
struct Job {
  std::string name;
  std::vector<std::string> args;
  double seconds = 0;
};

// Returns 2 so that callers can print the reason and leave with the exit code in one statement.
int Bad(const std::string& why) {
  std::fprintf(stderr, "forgeyard report: %s\n", why.c_str());
  return 2;
}

// Quotes one word for a POSIX shell. Words made only of harmless characters stay bare to keep the
// line readable; an empty word must become '' or it would vanish from the command.
std::string Quote(const std::string& s) {
  if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=,+") ==
                        std::string::npos)
    return s;
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// On Linux this link names the running binary, so the runs use the same build as the report
// whatever the PATH says. Where the link cannot be read, the bare name is used.
std::string Executable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("forgeyard") : self.string();
}

// Answers "" when `o` is ready, the word "help" when the usage was asked for, else the reason for
// the refusal. With --vary it also writes the balance variants, so a successful parse can leave
// files behind.
std::string ParseReportOptions(int argc, char** argv, ReportOptions& o) {
  o.command = "forgeyard";
  for (int i = 1; i < argc; ++i) o.command += " " + Quote(argv[i]);
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") return "help";
    if (a == "--replace" || a == "--add") {
      (a == "--replace" ? o.replace : o.add) = true;
      continue;
    }
    if (i + 1 >= argc) return "option " + a + " needs a value";
    const std::string v = argv[++i];
    // Reads the whole of `v` as a number and leaves `out` alone when it refuses. strtol clamps a
    // number that is too long to the limits of long, which lie outside lo..hi, so errno need not
    // be looked at.
    const auto whole = [&](int lo, int hi, int& out) {
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < lo || n > hi) return false;
      out = static_cast<int>(n);
      return true;
    };
    if (a == "--seeds") {
      if (!whole(1, 100000, o.seeds)) return "--seeds wants a whole number from 1, got '" + v + "'";
    } else if (a == "--jobs") {
      if (!whole(1, 4096, o.jobs)) return "--jobs wants a whole number from 1, got '" + v + "'";
    } else if (a == "--seconds") {
      char* end = nullptr;
      o.seconds = std::strtod(v.c_str(), &end);
      // Written as !(x > 0) so that NaN is refused too; infinity fails the upper limit.
      if (v.empty() || *end != '\0' || !(o.seconds > 0) || o.seconds > 7 * 24 * 3600.0)
        return "--seconds wants game seconds above 0 and up to a week, got '" + v + "'";
    } else if (a == "--player") {
      PlayerSettings settings;
      // Parsed only to check it. The text itself is kept, because each run receives it as its
      // --player argument.
      if (std::string why = ParsePlayerSettings(v, settings); !why.empty()) return "--player: " + why;
      o.players.push_back(v);
    } else if (a == "--balance") {
      if (!fs::is_regular_file(v)) return "--balance " + v + ": no such file";
      std::error_code ec;
      // The shipped file by another name is the shipped file: its runs say "shipped".
      const bool shipped = fs::equivalent(v, DefaultBalancePath(), ec);
      // An absolute path still names the file when an emitted job runs from another folder, and
      // tidying the dots gives one spelling to "data/a.json" and "data/./a.json".
      o.balances.push_back(shipped ? std::string() : fs::absolute(v).lexically_normal().string());
    } else if (a == "--out") {
      if (v.empty()) return "--out wants a folder";
      o.out = v;
    } else if (a == "--emit-jobs") {
      if (v.empty()) return "--emit-jobs wants a file path";
      o.emitJobs = v;
    } else if (a == "--vary") {
      SweepSpec sweep;
      if (std::string why = ParseSweepSpec(v, sweep); !why.empty()) return why;
      o.sweeps.push_back(sweep);
    } else if (a == "--merge") {
      if (!fs::is_directory(v)) return "--merge " + v + ": no such folder";
      o.merge = v;
    } else {
      return "unknown option '" + a + "' (try forgeyard report --help)";
    }
  }
  if (!o.merge.empty() && !o.emitJobs.empty()) return "--merge and --emit-jobs do not go together";
  if (!o.merge.empty() && !o.sweeps.empty()) return "--vary makes runs; --merge only reads them";
  if (o.replace && o.add) return "--replace and --add do not go together";
  if (o.players.empty()) o.players = {"tutorial", "cheapest", "payback", "saver"};
  // Must come before the sweeps, which take the first balance file as their base.
  if (o.balances.empty()) o.balances.push_back("");
  // A merge writes its page into the merged folder by default. This too has to be settled before
  // the sweeps, whose variants go under `out`.
  if (o.out.empty()) o.out = o.merge.empty() ? "report" : o.merge;
  if (!o.sweeps.empty()) {
    // A copy of the path and not a reference, because o.balances itself is handed to the call
    // below.
    const std::string base = o.balances[0].empty() ? DefaultBalancePath() : o.balances[0];
    for (const SweepSpec& sweep : o.sweeps)
      if (std::string why = WriteSweepVariants(base, sweep, (fs::path(o.out) / "balances").string(), o.balances);
          !why.empty())
        return why;
  }
  // hardware_concurrency may answer 0 when the number of cores is not known; with 0 jobs RunJobs
  // would never start a run.
  if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (o.out.empty()) o.out = o.merge.empty() ? "report" : o.merge;
  return "";
}

/// A file-name-safe form of a player's settings: "cheapest:apm=30" -> "cheapest_apm30".
std::string Slug(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Other characters, such as '=' or '/', are dropped, so the result cannot contain a folder
    // separator. The cast is needed because isalnum is undefined for negative char values.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')
      out += c;
    else if (c == ':' || c == ',')
      out += '_';
  }
  return out;
}

/// A run's file name without ".json": "shipped-cheapest_apm30-s3".
std::string RunName(const std::string& balanceLabel, const std::string& player, unsigned long long seed) {
  // The name comes from the parsed settings, so MakeJobs and GatherRuns build file names by the
  // same rule.
  PlayerSettings settings;
  ParsePlayerSettings(player, settings);
  return Slug(balanceLabel) + "-" + Slug(settings.Name()) + "-s" + std::to_string(seed);
}

// Makes one job for each balance file, player and seed. The defaults give 1 x 4 x 8 = 32 jobs.
std::vector<Job> MakeJobs(const ReportOptions& o) {
  std::vector<Job> jobs;
  const std::string exe = Executable();
  std::set<std::string> labels;
  for (const std::string& balance : o.balances) {
    std::string label = balance.empty() ? "shipped" : fs::path(balance).stem().string();
    // Files of the same name in different folders need different labels, or their runs would write
    // to the same result file: a/hard.json and b/hard.json become "hard" and "hard2".
    for (int n = 2; labels.count(label); ++n) label = fs::path(balance).stem().string() + std::to_string(n);
    labels.insert(label);
    for (const std::string& player : o.players)
      for (int seed = 1; seed <= o.seeds; ++seed) {
        Job j;
        j.name = RunName(label, player, seed);
        char seconds[32];
        // %g writes 3600 as "3600", where std::to_string would give "3600.000000".
        std::snprintf(seconds, sizeof seconds, "%g", o.seconds);
        j.args = {exe, "sim", "--seed", std::to_string(seed), "--seconds", seconds, "--player", player};
        // The shipped file is left to the run's own default, so no path to it appears in the
        // arguments.
        if (!balance.empty()) j.args.insert(j.args.end(), {"--balance", balance});
        // The two go together: ParseOptions refuses --lean without --json.
        j.args.insert(j.args.end(), {"--json", "--lean"});
        j.seconds = o.seconds;
        jobs.push_back(std::move(j));
      }
  }
  return jobs;
}

/// The progress bar: runs done, game hours simulated, time left at the pace so far.
class Progress {
 public:
  // The bar goes to stderr, so descriptor 2 decides whether it can be redrawn in place.
  Progress(size_t total, double gameSeconds) : total_(total), gameSeconds_(gameSeconds), tty_(isatty(2)) {}
  void Done(double gameSeconds, bool ok) {
    ++done_;
    failed_ += !ok;
    simulated_ += gameSeconds;
    Draw(true);
  }
  // Called between finished runs so that the clock keeps moving on a terminal. When stderr is a
  // file, only finished runs add a line.
  void Tick() {
    if (tty_) Draw(false);
  }
  void Finish() {
    if (tty_) std::fputc('\n', stderr);
  }

 private:
  void Draw(bool finished) {
    if (!tty_ && !finished) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
    // Assumes the pace so far holds: after 60 s of real time with 8 of 32 game hours done, 60 * 24
    // / 8 = 180 s are left. The -1 means there is no pace yet and is shown as "?".
    const double left = simulated_ > 0 ? wall * std::max(gameSeconds_ - simulated_, 0.0) / simulated_ : -1;
    constexpr int kWidth = 30;
    // 8 of 32 runs fill 30 * 8 / 32 = 7 of the 30 places, rounded down. An empty list shows a full
    // bar and avoids a division by zero.
    const int filled = total_ ? static_cast<int>(kWidth * done_ / total_) : kWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    // On a terminal "\r" returns to the start of the line, and the blanks at the end cover what a
    // longer earlier line left there.
    std::fprintf(stderr, "%sreport: [%s] %zu/%zu runs, %.1f/%.1f game h, %s left%s%s", tty_ ? "\r" : "", bar.c_str(),
                 done_, total_, simulated_ / 3600, gameSeconds_ / 3600, left < 0 ? "?" : ClockText(left).c_str(),
                 failed_ ? (", " + std::to_string(failed_) + " failed").c_str() : "", tty_ ? "   " : "\n");
    std::fflush(stderr);
  }

  size_t total_, done_ = 0, failed_ = 0;
  double gameSeconds_, simulated_ = 0;
  bool tty_;
  std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
};

// Starts one run as a child process and returns its pid to the parent at once, or a negative
// number when fork failed. The child never returns from here.
pid_t Launch(const Job& job, const fs::path& out, const fs::path& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: its stdout is the result file, its stderr the log.
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit and not exit: the child holds copies of the parent's stdio buffers and exit handlers,
  // which must not be flushed or run a second time.
  if (o < 0 || e < 0) _exit(127);
  dup2(o, 1);
  dup2(e, 2);
  std::vector<char*> argv;
  // execv wants pointers to char that are not const, though it does not change the strings;
  // `job.args` keeps them alive until the call.
  for (const std::string& a : job.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Returns only when the program could not be started; the parent then sees exit code 127.
  execv(argv[0], argv.data());
  _exit(127);
}

/// Runs every job, `jobs` at a time; returns the runs that failed.
int RunJobs(const std::vector<Job>& all, int jobs, const fs::path& runs) {
  // The total is the game time asked of all the jobs together, against which Progress measures
  // what is done.
  Progress progress(all.size(), [&] {
    double s = 0;
    for (const Job& j : all) s += j.seconds;
    return s;
  }());
  std::map<pid_t, const Job*> running;
  size_t next = 0;
  int failed = 0;
  while (next < all.size() || !running.empty()) {
    // Fills the free places. A job that cannot be started counts as failed and is passed over, so
    // the loop still comes to an end.
    while (next < all.size() && static_cast<int>(running.size()) < jobs) {
      const Job& j = all[next++];
      // The output carries the extra ".part" until it has been checked. GatherRuns picks files by
      // the extension ".json", so it does not take up a half-written result.
      const pid_t pid = Launch(j, runs / (j.name + ".json.part"), runs / (j.name + ".log"));
      if (pid < 0) {
        std::fprintf(stderr, "forgeyard report: cannot start a process for %s\n", j.name.c_str());
        ++failed;
        continue;
      }
      // Points into `all`, which does not change while the runs are going.
      running[pid] = &j;
    }
    int status = 0;
    // WNOHANG returns at once when no child has ended, which leaves room to redraw the bar; the 50
    // ms sleep keeps the waiting from using up a core.
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) {
      progress.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    const Job& j = *it->second;
    running.erase(it);
    const fs::path part = runs / (j.name + ".json.part"), done = runs / (j.name + ".json"),
                   log = runs / (j.name + ".log");
    RunResult r;
    // An exit code of 0 is not enough: the result must also load. The exit status is tested first,
    // so `r` is filled only for a run that ended well.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && LoadRunResult(part.string(), r).empty();
    std::error_code ec;
    if (ok) {
      // The result gets its final name only now. A failed run keeps its .part file and its log for
      // a look at what happened.
      fs::rename(part, done, ec);
      fs::remove(log, ec);
    } else {
      ++failed;
      // The newline first moves off the line of the progress bar. A run ended by a signal has no
      // exit code and is shown as -1.
      std::fprintf(stderr, "%sforgeyard report: run %s failed (exit %d); its stderr is in %s\n", isatty(2) ? "\n" : "",
                   j.name.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1, log.c_str());
    }
    // A good run counts the game time it really played, which is less than was asked when its
    // player bought everything early; a failed one counts the time asked, so the bar moves on.
    progress.Done(ok ? r.gameSeconds : j.seconds, ok);
  }
  progress.Finish();
  return failed;
}

// Writes the jobs as shell commands and runs none of them. Each argument is quoted on its own, so
// paths with spaces survive the shell.
int EmitJobs(const ReportOptions& o) {
  std::ofstream out(o.emitJobs, std::ios::binary | std::ios::trunc);
  if (!out) return Bad("--emit-jobs " + o.emitJobs + ": cannot be written");
  const auto jobs = MakeJobs(o);
  for (const Job& j : jobs) {
    std::string line;
    for (const std::string& a : j.args) line += (line.empty() ? "" : " ") + Quote(a);
    out << line << '\n';
  }
  // Closing flushes the buffer, so a full disk may show only here; the stream has to be tested
  // after it.
  out.close();
  if (!out) return Bad("--emit-jobs " + o.emitJobs + ": writing failed");
  std::fprintf(stderr,
               "report: %zu jobs in %s; each prints its JSON on stdout. Then, e.g.:\n"
               "  parallel --results RESULTS < %s && forgeyard report --merge RESULTS\n",
               jobs.size(), o.emitJobs.c_str(), o.emitJobs.c_str());
  return 0;
}

/// Reads every run result under `dir`: *.json files and GNU parallel's `stdout` files.
std::vector<RunResult> GatherRuns(const fs::path& dir, int& unreadable, bool& conflicting) {
  std::vector<RunResult> runs;
  std::set<std::string> seen;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name == "runs.json") continue;  // the report's own table
    if (e.path().extension() == ".json" || name == "stdout") files.push_back(e.path());
  }
  // The order of a directory listing is not defined. Sorting makes the order of the runs, and
  // which of two copies is kept, the same each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    RunResult r;
    if (std::string why = LoadRunResult(f.string(), r); !why.empty()) {
      std::fprintf(stderr, "forgeyard report: skipped %s\n", why.c_str());
      ++unreadable;
      continue;
    }
    // A result gathered twice (copied from several hosts) counts once.
    const std::string key = r.balance + "\n" + r.settings + "\n" + std::to_string(r.seed);
    if (!seen.insert(key).second) {
      const auto same = std::find_if(runs.begin(), runs.end(), [&](const RunResult& o) {
        return o.balance + "\n" + o.settings + "\n" + std::to_string(o.seed) == key;
      });
      // A copy is the same run; two different runs of one seed would hide one of them.
      if (same != runs.end() && (same->gameSeconds != r.gameSeconds || same->coins != r.coins)) {
        std::fprintf(stderr, "forgeyard report: cannot merge two different results of one run: %s and %s\n",
                     same->path.c_str(), r.path.c_str());
        // Tells the caller to stop; the reason has been printed, so the runs returned with it are
        // not meant to be used.
        conflicting = true;
        return runs;
      }
      continue;
    }
    // GNU parallel names its folders after the command line: name the run after what it is.
    if (r.file == "stdout")
      r.file =
          RunName(r.balance.empty() ? "shipped" : fs::path(r.balance).stem().string(), r.strategy, r.seed) + ".json";
    runs.push_back(std::move(r));
  }
  return runs;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

/// Why `runs` cannot be compared with each other, in one line; "" when they can. Runs of
/// one report share a build and a length, and a balance file name means one set of numbers.
std::string MixedRuns(const std::vector<RunResult>& runs) {
  // `runs` must not be empty; Merge checks that before it calls.
  const RunResult& first = runs.front();
  const auto describe = [](const RunResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g s", r.secondsAsked);
    return r.file + " (" + seconds + ", build " + (r.build.empty() ? "unknown" : r.build) + ", balance " +
           (r.balance.empty() ? "shipped" : r.balance) + " " + (r.balanceDigest.empty() ? "?" : r.balanceDigest) + ")";
  };
  const auto mixed = [&](const char* what, const RunResult& a, const RunResult& b) {
    return std::string("results of different ") + what + ": " + describe(a) + " and " + describe(b);
  };
  std::map<std::string, const RunResult*> byBalance;
  for (const RunResult& r : runs) {
    if (r.secondsAsked != first.secondsAsked) return mixed("lengths", first, r);
    if (r.build != first.build) return mixed("builds", first, r);
    // Keeps the first run seen for each balance name. A later run with the same name but another
    // digest was played on different numbers, as when the file was edited between two runs.
    const auto [it, fresh] = byBalance.try_emplace(r.balance, &r);
    if (!fresh && it->second->balanceDigest != r.balanceDigest) return mixed("balance numbers", *it->second, r);
  }
  return "";
}

// Builds the page and its tables in `to` from the results under `from`, for a fresh report as well
// as for --merge. Returns 0, 1 when some results could not be read but the report was written, or
// 2 when there is no report.
int Merge(const fs::path& from, const fs::path& to, const std::string& command) {
  int unreadable = 0;
  bool conflicting = false;
  std::vector<RunResult> runs = GatherRuns(from, unreadable, conflicting);
  if (conflicting) return 2;
  if (runs.empty()) return Bad("no run results under " + from.string());
  if (std::string why = MixedRuns(runs); !why.empty()) return Bad("cannot merge " + why);
  // Every run's own JSON goes beside the page, wherever it was made.
  std::error_code ec;
  fs::create_directories(to / "runs", ec);
  for (const RunResult& r : runs) {
    const fs::path copy = to / "runs" / r.file;
    // In a fresh report the results already lie in to/runs, and a file must not be copied onto
    // itself. Where a copy is made, copy_file sets `ec` anew, so the test below judges the copy
    // and not the comparison.
    if (!fs::equivalent(r.path, copy, ec)) fs::copy_file(r.path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return Bad("cannot copy " + r.path + " to " + copy.string() + ": " + ec.message());
  }
  ReportPageInfo info;
  info.command = command;
  for (const RunResult& r : runs) info.seconds = std::max(info.seconds, r.gameSeconds);
  // Takes the runs over, so whatever reads `runs` has to stand above this line.
  const ReportData data(std::move(runs));
  if (!WriteFile(to / "runs.csv", data.Csv()) || !WriteFile(to / "runs.json", data.Json()) ||
      !WriteFile(to / "index.html", ReportPage(data, info)))
    return Bad("cannot write the report into " + to.string());
  std::fprintf(stderr, "report: %zu runs -> %s\n", data.runs().size(), (to / "index.html").c_str());
  return unreadable ? 1 : 0;
}

/// Makes `o.out` ready for this report: an earlier report there (its runs would join this
/// one's page unasked) is refused, removed with --replace, or kept with --add. Empty when the
/// report may go on, else why not.
std::string ClaimOut(const ReportOptions& o) {
  std::error_code ec;
  const fs::path out(o.out);
  // Merging a folder into itself is what --merge DIR does.
  if (!o.merge.empty() && fs::equivalent(o.merge, out, ec)) return "";
  int earlier = 0;
  const fs::path runs = out / "runs";
  // With `ec` given, a missing runs folder yields an empty loop instead of an exception, which is
  // the normal case for a new report.
  for (const auto& e : fs::recursive_directory_iterator(runs, fs::directory_options::skip_permission_denied, ec))
    earlier += e.is_regular_file(ec) && (e.path().extension() == ".json" || e.path().filename() == "stdout");
  // A page whose runs are gone still counts as one earlier report.
  if (fs::exists(out / "index.html", ec)) earlier = std::max(earlier, 1);
  if (earlier == 0 || o.add) return "";
  if (!o.replace)
    return "--out " + o.out + " holds another report (" + std::to_string(earlier) +
           " run(s)); pass --replace to replace it, --add to add these runs to it, or another --out";
  // Only the runs, the page and its tables go. The balances folder stays, because the variants of
  // this very report were written there while the options were parsed.
  fs::remove_all(runs, ec);
  if (ec) return "cannot remove the earlier runs in " + runs.string() + ": " + ec.message();
  for (const char* file : {"index.html", "runs.csv", "runs.json"}) fs::remove(out / file, ec);
  return "";
}

}  // namespace

int RunReport(int argc, char** argv) {
  ReportOptions o;
  if (std::string why = ParseReportOptions(argc, argv, o); !why.empty()) {
    if (why == "help") {
      std::fputs(kReportUsage, stdout);
      return 0;
    }
    return Bad(why);
  }
  // Comes before ClaimOut, since emitting jobs puts no runs or page into the report folder and
  // must not refuse or clear an earlier report there.
  if (!o.emitJobs.empty()) return EmitJobs(o);
  if (std::string why = ClaimOut(o); !why.empty()) return Bad(why);
  if (!o.merge.empty()) return Merge(o.merge, o.out, o.command);

  const fs::path runs = fs::path(o.out) / "runs";
  std::error_code ec;
  fs::create_directories(runs, ec);
  if (ec) return Bad("cannot make " + runs.string() + ": " + ec.message());
  // Failed runs do not stop the report: the page is built from those that succeeded, and the exit
  // code of 1 tells of the rest. With --add the folder still holds the earlier runs, so Merge
  // gathers old and new together.
  const int failed = RunJobs(MakeJobs(o), o.jobs, runs);
  const int merged = Merge(runs, o.out, o.command);
  return failed ? 1 : merged;
}

}  // namespace fy::app
