#include "sidescenes/CollisionDetector.h"
