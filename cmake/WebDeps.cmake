# The browser build's third-party libraries: the ones tools/web/build-deps.sh built for
# WebAssembly into FY_WEB_DEPS (include/ and lib/), under the same target names the desktop's
# find_package/pkg_check_modules calls give, so the rest of the build does not differ.
set(FY_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Install prefix of the WebAssembly dependencies (tools/web/build-deps.sh)")
if(NOT EXISTS "${FY_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no WebAssembly dependencies in ${FY_WEB_DEPS}: run tools/web/build-deps.sh (./dev web does)")
endif()

# Defines the imported target `name` with the include folders `includes` (relative to the
# prefix) and the static libraries `libs` (names without lib/.a), plus extra definitions.
function(fy_web_dep name)
  cmake_parse_arguments(DEP "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes)
  foreach(dir IN LISTS DEP_INCLUDES)
    list(APPEND includes "${FY_WEB_DEPS}/include/${dir}")
  endforeach()
  set(libs)
  foreach(lib IN LISTS DEP_LIBS)
    list(APPEND libs "${FY_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs};${DEP_OPTIONS}" INTERFACE_COMPILE_DEFINITIONS "${DEP_DEFINES}")
endfunction()

fy_web_dep(PkgConfig::BULLET INCLUDES bullet LIBS BulletDynamics BulletCollision LinearMath)
fy_web_dep(SQLite::SQLite3 INCLUDES . LIBS sqlite3)
fy_web_dep(glm::glm INCLUDES .)
fy_web_dep(nlohmann_json::nlohmann_json INCLUDES .)
fy_web_dep(TinyGLTF::TinyGLTF INCLUDES . stb LIBS tinygltf)
fy_web_dep(PkgConfig::SDL2 INCLUDES SDL2 LIBS SDL2 OPTIONS
  "--js-library=${CMAKE_SOURCE_DIR}/cmake/web-shims/sdl-deps.js" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=fy_sdl_js_deps")
# ImGui's GL backend on WebGL2: GLSL 300 es shaders, not its ES2 default.
fy_web_dep(PkgConfig::IMGUI INCLUDES imgui LIBS imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
fy_web_dep(PkgConfig::STB INCLUDES stb)
# WebGL 2 only: the renderer needs OpenGL ES 3.0.
fy_web_dep(OpenGL::OpenGL OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
