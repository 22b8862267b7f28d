#include "platform/ui/Canvas.h"

// Marker with a draw order: the UiSystem and the view read it.
