#pragma once
#include <functional>
#include <map>
#include <string>

namespace fy {

class World;

/// Scene builders by build index. A builder creates every object of its scene; the world
/// wakes them after it returns. Loads happen at the end of the frame that asks for them.
class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  /// Registers (or replaces) the builder of a build index.
  void Register(int buildIndex, std::string name, Builder builder);
  bool Has(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
  const std::string& NameOf(int buildIndex) const;

  /// Build index of the scene on screen; -1 before any load.
  int activeIndex() const { return active_; }
  /// Asks for a load at the end of this frame; every object is destroyed, statics survive.
  /// An unknown index logs an error and changes nothing.
  void LoadScene(int buildIndex);
  /// Index of the pending load, or -1.
  int pendingIndex() const { return pending_; }

 private:
  friend class World;
  struct Entry {
    std::string name;
    Builder builder;
  };
  std::map<int, Entry> scenes_;
  int active_ = -1;
  int pending_ = -1;
};

}  // namespace fy
