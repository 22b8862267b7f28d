// SDL's audio code calls two of emscripten's JS library functions (autoResumeAudioContext,
// dynCall) that nothing pulls in by itself; listing them as this stub's dependencies does,
// without writing their `$` names on the command line (ninja would take them as variables).
mergeInto(LibraryManager.library, {
  fy_sdl_js_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  fy_sdl_js_deps: function() {},
});
