#pragma once
// The GL entry points of the view. On the desktop: core OpenGL 3.3, linked directly from the
// GL dispatch library (the context SDL makes, GLX or EGL, is what they reach at run time).
// In the browser: OpenGL ES 3.0, which emscripten maps onto WebGL 2. Code of the view uses
// only what both have; shaders get their version line from GlslHeader (view/GlProgram.h).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
