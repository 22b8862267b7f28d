#include "platform/motion/NavigationObstacle.h"

// Data only: the component's fields are read by content and the view.
