// A few lines that behave like the game towards the page (first frame, save, hooks), so
// that the page and the browser tests can be tried without the game's web build.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>
#include <stdio.h>
#include <string.h>

static double coins = 100;
static int level = 1;
static int frames = 0;
static int panel = 0;
static char json[256];

static void save(void) {
  FILE* f = fopen("/save/save.txt", "w");
  if (f) {
    fprintf(f, "%f %d\n", coins, level);
    fclose(f);
  }
  EM_ASM({ if (Module.fyPersist) Module.fyPersist(); });
}

EMSCRIPTEN_KEEPALIVE double fy_web_coins(void) { return coins; }
EMSCRIPTEN_KEEPALIVE const char* fy_web_state_json(void) {
  snprintf(json, sizeof json, "{\"coins\":%.0f,\"levels\":{\"Coin\":%.0f,\"CrusherLevel0\":%d},\"scene\":0}", coins, coins, level);
  return json;
}
EMSCRIPTEN_KEEPALIVE void fy_web_flush(void) { save(); }
EMSCRIPTEN_KEEPALIVE void fy_web_storage_error(const char* m) { printf("storage error: %s\n", m); }
// The "crusher" is the middle of the screen; its panel's buttons: buy near the bottom,
// close near the top.
EMSCRIPTEN_KEEPALIVE const char* fy_web_screen_point(const char* path) {
  int widget = path[0] == 'C' && path[1] == 'a';
  int close = widget && strstr(path, "Close") != 0;
  snprintf(json, sizeof json, "{\"ok\":%s,\"x\":540,\"y\":%d,\"w\":1080,\"h\":1920}",
           widget && !panel ? "false" : "true", close ? 1700 : widget ? 300 : 960);
  return json;
}

static EM_BOOL touched(int type, const EmscriptenTouchEvent* e, void* user) {
  double w, h;
  emscripten_get_element_css_size("#canvas", &w, &h);
  for (int i = 0; i < e->numTouches; ++i) {
    if (!e->touches[i].isChanged) continue;
    double y = 1 - e->touches[i].targetY / h;
    if (y > 0.4 && y < 0.6) panel = 1;
    if (panel && y < 0.2 && coins >= 50) coins -= 50, ++level;
    if (panel && y > 0.85) panel = 0;
  }
  save();
  return EM_TRUE;
}

static void frame(void) {
  double w, h;
  emscripten_get_element_css_size("#canvas", &w, &h);
  double dpr = emscripten_get_device_pixel_ratio();
  int pw = (int)(w * dpr), ph = (int)(h * dpr);
  emscripten_set_canvas_element_size("#canvas", pw, ph);
  glViewport(0, 0, pw, ph);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, ph / 2, pw, ph - ph / 2);
  glClearColor(0.30f, 0.55f, 0.25f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(0, 0, pw, ph / 2);
  glClearColor(0.25f, 0.25f, 0.28f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(pw / 3, ph / 3, pw / 3, ph / 3);
  glClearColor(0.70f, 0.69f, 0.65f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A few coloured marks, so that a screenshot has more than the three grounds.
  for (int i = 0; i < 8; ++i) {
    glScissor(pw * i / 8, ph / 10, pw / 10, ph / 20);
    glClearColor(0.1f * i, 0.9f - 0.1f * i, (i % 3) * 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (++frames == 2) EM_ASM({ if (Module.fyFirstFrame) Module.fyFirstFrame(); });
}

int main(void) {
  FILE* f = fopen("/save/save.txt", "r");
  if (f) {
    if (fscanf(f, "%lf %d", &coins, &level) != 2) coins = 100, level = 1;
    fclose(f);
  }
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &a);
  if (ctx <= 0) {
    printf("no WebGL2\n");
    return 1;
  }
  emscripten_webgl_make_context_current(ctx);
  emscripten_set_touchstart_callback("#canvas", 0, EM_TRUE, touched);
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
