#pragma once
// Core OpenGL 3.3 entry points, linked directly from the GL dispatch library: the context
// SDL makes (GLX or EGL) is what they reach at run time.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
