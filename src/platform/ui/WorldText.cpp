#include "platform/ui/WorldText.h"

// Data only: the view draws it from its fields at its object's pose.
