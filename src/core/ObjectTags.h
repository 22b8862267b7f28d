#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// Marks a scene object with a kind and a car colour; authored data for content.
class ObjectTags : public Behaviour<ObjectTags> {
 public:
  /// Kind of object.
  enum class gameTag : int32_t { car = 0, smallItems = 1, bigItems = 2 };
  /// Body colour of a car.
  enum class CarColorTag : int32_t { Redcar = 0, Greycar = 1, Greencar = 2 };

  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<ObjectTags> instance;

  /// Kind of the tagged object (authored; nothing reads it).
  gameTag objectTag = gameTag::bigItems;
  /// Colour of the tagged car (authored; nothing reads it).
  CarColorTag carColorTag = CarColorTag::Redcar;

  /// Registers this component in `instance`.
  void Awake() override;
};

}  // namespace fy
