#include "autoplay/PurchaseValuer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/CoinsManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fy {

PurchaseValuer::PurchaseValuer(World& world, double horizon) : world_(world), horizon_(horizon) {}

double PurchaseValuer::EarnedByIdleCopy(World& world, double seconds) {
  if (!world.store().path().empty()) return -1;  // a copy would write into the same save file
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);  // the copy must not print what the game buffered
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    // The copy: plays on alone, reports its earnings and leaves without running any
    // destructor or flushing a buffer that belongs to the game it was copied from.
    close(fds[0]);
    Log::SetSink([](LogLevel, std::string_view) {});
    const CoinsManager* wallet = CoinsManager::instance.get();
    long long last = wallet ? wallet->GetCoins() : 0, earned = 0;
    const double end = world.time().gameTime + seconds;
    while (world.time().gameTime + 1e-9 < end) {
      world.StepFrames(1);
      const long long now = wallet ? wallet->GetCoins() : 0;
      if (now > last) earned += now - last;
      last = now;
    }
    const ssize_t n = write(fds[1], &earned, sizeof earned);
    _exit(n == static_cast<ssize_t>(sizeof earned) ? 0 : 1);
  }
  close(fds[1]);
  long long earned = -1;
  const ssize_t n = read(fds[0], &earned, sizeof earned);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const bool ok = n == static_cast<ssize_t>(sizeof earned) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? static_cast<double>(earned) : -1;
}

bool PurchaseValuer::Before() {
  without_ = EarnedByIdleCopy(world_, horizon_);
  return without_ >= 0;
}

void PurchaseValuer::After(double t, const std::string& offer, long long price) {
  if (without_ < 0) return;
  const double with = EarnedByIdleCopy(world_, horizon_);
  if (with < 0) return;
  PurchaseValue v;
  v.t = t;
  v.offer = offer;
  v.price = price;
  v.earnedWithout = without_;
  v.earnedWith = with;
  v.gainPerMinute = (with - without_) * 60 / horizon_;
  v.paybackSeconds = v.gainPerMinute > 0 ? static_cast<double>(price) * 60 / v.gainPerMinute : -1;
  values_.push_back(std::move(v));
  without_ = -1;
}

}  // namespace fy
