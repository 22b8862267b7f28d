# The browser build's compile and link settings (Debian's emscripten 3.1.6).
#   forgeyard.html/.js/.wasm/.data  the game for the page (WebGL 2, the save on IndexedDB)
#   forgeyard-node.js/.wasm          the same program for node with its data embedded (files in
#                                    memory): the headless sim of the determinism check
# Exceptions abort unless every object and the link are built with -fexceptions.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# What emscripten's C and C++ libraries lack (<coroutine>, floating-point <charconv>,
# renameat2), supplied without touching the sources.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web-shims")
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web-shims/WebCompat.h")
# The files the game reads sit at /data in the browser's file system.
set(FY_DATA_PATH "/data")

# Both executables export the page's hooks (src/view/WebHost.cpp, src/app/WebTestHooks.cpp).
set(FY_WEB_EXPORTS
  "_main,_fy_web_flush,_fy_web_storage_error,_fy_web_coins,_fy_web_state_json,_fy_web_screen_point")
set(FY_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# Sets the browser link of `target` and adds `target`-node, the same program for node.
function(fy_web_executables target)
  set(common "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=67108864" "-sEXPORTED_FUNCTIONS=${FY_WEB_EXPORTS}"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,addRunDependency,removeRunDependency")
  set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
  if(NOT EXISTS "${shell}")
    set(shell "${CMAKE_SOURCE_DIR}/tools/web/dev-shell.html")  # until the page has its own
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS "${shell}")
  target_link_options(${target} PRIVATE ${common} "-sENVIRONMENT=web" "-sFORCE_FILESYSTEM=1" "-lidbfs.js"
    "-sMINIFY_HTML=0" "--shell-file=${shell}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/balance.json@/data/balance.json"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/models@/data/models"
    "SHELL:--preload-file ${FY_WEB_FONT}@${FY_WEB_FONT}")

  add_executable(${target}-node ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(${target}-node PRIVATE fy_app)
  target_link_options(${target}-node PRIVATE ${common} "-sENVIRONMENT=node" "-sEXIT_RUNTIME=1"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/data")
endfunction()
