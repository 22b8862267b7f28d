#include "platform/core/RecordSink.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace fy {

std::string PathOf(const GameObject& obj) {
  std::string path = obj.name;
  for (const Transform* p = obj.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
  return path;
}

void RecordSink::Report(std::string_view kind, std::vector<RecordField> fields) {
  records.push_back({std::string(kind), clock_->gameTime, clock_->frameCount, std::move(fields)});
}

long long RecordSink::IdOf(const Object& obj) {
  // A dead entry reads null, so it never matches a new object living at its address.
  for (const Known& k : known_)
    if (k.object.get() == &obj) return k.id;
  // The dead go only when a new object is added, not on every lookup.
  std::erase_if(known_, [](const Known& k) { return !k.object; });
  known_.push_back({Ref<Object>(const_cast<Object*>(&obj)), nextId_});
  return nextId_++;
}

}  // namespace fy
