#include "logistics/BuyCrusher.h"
