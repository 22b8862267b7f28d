#include "core/ObjectTags.h"

namespace fy {

void ObjectTags::Awake() { instance = this; }

}  // namespace fy
