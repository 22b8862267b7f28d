#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Data on junk items and crushed chunks: which kind of junk it is and what a chunk is worth
/// to the press.
class ObjectID : public Behaviour<ObjectID> {
 public:
  /// Junk kind, 0 to 11; selects the pile of chunks the crusher mouth releases.
  int objectID = 0;
  /// Scrap value of a chunk, added up by the press.
  int objectValue = 0;
};

}  // namespace fy
