/*
 * Named parameters are read from one map per type, so a name may hold a float and a colour at
 * once, and each getter sees only its own type.
 */
#include "platform/render/Material.h"

namespace fy {

namespace {
template <class Map, class V>
V Lookup(const Map& m, std::string_view key, V fallback) {
  // unordered_map<std::string> has no heterogeneous find in C++20 without a custom hash.
  auto it = m.find(std::string(key));
  // Unlike operator[], this adds no entry for a missing name, so reading never makes HasProperty
  // true.
  return it == m.end() ? fallback : it->second;
}
}  // namespace

float Material::GetFloat(std::string_view key) const { return Lookup(floats_, key, 0.0f); }
int Material::GetInt(std::string_view key) const { return Lookup(ints_, key, 0); }
Vec4 Material::GetVector(std::string_view key) const { return Lookup(vectors_, key, Vec4(0)); }
Color Material::GetColor(std::string_view key) const { return Lookup(colors_, key, Color::White()); }

bool Material::HasProperty(std::string_view key) const {
  const std::string k(key);
  return floats_.count(k) || ints_.count(k) || vectors_.count(k) || colors_.count(k);
}

}  // namespace fy
