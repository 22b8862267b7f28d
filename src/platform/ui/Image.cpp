#include "platform/ui/Image.h"

// Data only: the view draws it from its fields and its Graphic base.
