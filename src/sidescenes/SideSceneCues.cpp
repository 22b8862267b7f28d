/*
 * Gives each entry its own sequence, which waits, calls and then repeats or ends.
 */
#include "sidescenes/SideSceneCues.h"

namespace fy {

SideSceneCues& SideSceneCues::Add(std::string name, double at, double every, std::function<void()> fn) {
  calls.push_back(Call{std::move(name), at, every, std::move(fn)});
  return *this;
}

void SideSceneCues::Start() {
  for (size_t i = 0; i < calls.size(); ++i) StartSequence(Run(i), calls[i].name);
}

Sequence SideSceneCues::Run(size_t index) {
  // Entries are reached by index, since growing the vector would invalidate a reference held
  // across waits.
  co_await Wait(calls[index].at);
  for (;;) {
    if (calls[index].fn) calls[index].fn();
    if (calls[index].every <= 0) co_return;
    co_await Wait(calls[index].every);
  }
}

}  // namespace fy
