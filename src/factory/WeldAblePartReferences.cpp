#include "factory/WeldAblePartReferences.h"

// The component is plain data; its behaviour lives in the robots that weld the part.
