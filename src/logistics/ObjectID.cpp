#include "logistics/ObjectID.h"
