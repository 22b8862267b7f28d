#!/usr/bin/env bash
# Builds the browser build's C/C++ dependencies for WebAssembly from Debian's source packages
# of the same versions the desktop links, into one install prefix:
#   build/web-deps/prefix/{include,lib}
# Each dependency is built once per version (a stamp file names it); a rerun with the same
# versions only checks the stamps. Header-only libraries (GLM, nlohmann-json, stb) are the
# Debian -dev packages already installed for the desktop build, copied into the prefix so
# em++ never sees the host's /usr/include.
#
# Usage: tools/web/build-deps.sh            (FY_JOBS=N limits the parallel compiles)
# Needs: emscripten, dpkg-dev (dpkg-source), gcc/make/tcl on the host (SQLite's amalgamation).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
DEPS=${FY_WEB_DEPS:-$ROOT/build/web-deps}
PREFIX=$DEPS/prefix
JOBS=${FY_JOBS:-$(nproc)}

# Pinned source versions: Debian bookworm's, the ones the desktop build links.
SDL_VERSION=2.26.5+dfsg-1
BULLET_VERSION=3.24+dfsg-2
IMGUI_VERSION=1.86+ds-1
SQLITE_VERSION=3.40.1-2+deb12u2
TINYGLTF_VERSION=2.7.0+dfsg-2

# Flags every object shares with the game's own build (exceptions must be on everywhere,
# or a throw aborts).
COMMON_FLAGS=(-O2 -fexceptions)

# emcc runs its JS tools under node, which must find Debian's acorn. Debian's prebuilt
# system-library cache is frozen but complete for what is linked here (no ports).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

log() { echo "web-deps: $*" >&2; }

# Runs "$@" and logs how long it took under the name $1 of the step.
timed() {
  local name=$1 start end
  shift
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  local took
  took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  log "$(printf '%-10s %6s s' "$name" "$took")"
  echo "$name $took" >>"$DEPS/timings.txt"
}

# A private apt configuration that lists the machine's own Debian archives as deb-src, so
# `apt-get source` works without touching the system's apt state.
apt_private() {
  local dir=$DEPS/apt
  if [ ! -f "$dir/updated" ]; then
    mkdir -p "$dir/parts" "$dir/lists/partial"
    local found=0
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      grep -q '^URIs: .*debian' "$f" || continue
      sed 's/^Types: .*/Types: deb-src/' "$f" >"$dir/parts/$(basename "$f")"
      found=1
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
      grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$dir/parts/main.list"
      found=1
    fi
    [ $found -eq 1 ] || {
      log "no Debian archive found in /etc/apt to fetch source packages from"
      exit 2
    }
    apt-get -qq "${APT_OPTS[@]}" update >&2
    touch "$dir/updated"
  fi
}
APT_OPTS=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$DEPS/apt/parts"
  -o "Dir::State::Lists=$DEPS/apt/lists" -o Dir::Etc::Parts=/dev/null)

# Fetches and unpacks the source package $1=$2 into $DEPS/src/, printing its folder.
fetch_source() {
  local pkg=$1 version=$2 upstream dir
  upstream=${version%-*}
  dir=$DEPS/src/$pkg-$upstream
  if [ ! -d "$dir" ]; then
    apt_private
    mkdir -p "$DEPS/download"
    (cd "$DEPS/download" && apt-get -qq "${APT_OPTS[@]}" source --download-only "$pkg=$version" >&2 2>/dev/null)
    mkdir -p "$DEPS/src"
    dpkg-source --no-check -x "$DEPS/download/${pkg}_${version#*:}.dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# Bumped whenever a recipe below changes, so every dependency is built again.
RECIPE=1
stamp() { echo "$DEPS/stamps/$1-$2-r$RECIPE"; }
built() { [ -f "$(stamp "$1" "$2")" ]; }
mark_built() {
  mkdir -p "$DEPS/stamps"
  rm -f "$DEPS/stamps/$1-"*
  touch "$(stamp "$1" "$2")"
}

# Compiles the listed sources into objects under $1 with $JOBS at a time, then archives
# them into $PREFIX/lib/$2. Remaining arguments after -- are the compiler flags.
compile_archive() {
  local objdir=$1 lib=$2
  shift 2
  local flags=()
  while [ "$1" != -- ]; do
    flags+=("$1")
    shift
  done
  shift
  mkdir -p "$objdir" "$PREFIX/lib"
  # Each source becomes objdir/<path with / turned into _>.o; xargs runs them in parallel.
  # C sources go to emcc, C++ ones to em++.
  printf '%s\n' "$@" | xargs -P "$JOBS" -I{} sh -c \
    'src="$1"; shift; obj="$0/$(echo "$src" | tr / _).o"; cc=em++
     case "$src" in *.c) cc=emcc ;; esac
     exec "$cc" "$@" -c "$src" -o "$obj"' \
    "$objdir" {} "${flags[@]}"
  rm -f "$PREFIX/lib/$lib"
  emar rcs "$PREFIX/lib/$lib" "$objdir"/*.o
}

build_headers() {
  # Header-only parts, from the desktop's installed Debian packages.
  local stamp_version
  stamp_version=$(dpkg-query -W -f='${Version}' libglm-dev nlohmann-json3-dev libstb-dev | tr -d ' ' | tr '\n' _)
  built headers "$stamp_version" && return 0
  mkdir -p "$PREFIX/include"
  rm -rf "$PREFIX/include/glm" "$PREFIX/include/nlohmann" "$PREFIX/include/stb"
  cp -r /usr/include/glm /usr/include/nlohmann "$PREFIX/include/"
  cp -r /usr/include/stb "$PREFIX/include/stb"
  mark_built headers "$stamp_version"
}

build_sqlite() {
  built sqlite "$SQLITE_VERSION" && return 0
  local src out=$DEPS/obj/sqlite
  src=$(fetch_source sqlite3 "$SQLITE_VERSION")
  rm -rf "$out" && mkdir -p "$out/host"
  # The source package has no amalgamation: generate it on the host (needs tclsh).
  (cd "$out/host" && "$src/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
  mkdir -p "$PREFIX/include"
  cp "$out/host/sqlite3.h" "$out/host/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
    cp "$out/host/sqlite3.h" "$PREFIX/include/"
  # One thread; no extension loading (no dlopen in the browser).
  compile_archive "$out/wasm" libsqlite3.a "${COMMON_FLAGS[@]}" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$out/host/sqlite3.c"
  mark_built sqlite "$SQLITE_VERSION"
}

build_bullet() {
  built bullet "$BULLET_VERSION" && return 0
  local src out=$DEPS/obj/bullet
  src=$(fetch_source bullet "$BULLET_VERSION")
  rm -rf "$out"
  # Single precision like Debian's default libbullet; the three unity sources hold every
  # file of LinearMath, BulletCollision and BulletDynamics.
  local flags=("${COMMON_FLAGS[@]}" -I"$src/src" -Wno-everything)
  compile_archive "$out/lm" libLinearMath.a "${flags[@]}" -- "$src/src/btLinearMathAll.cpp"
  compile_archive "$out/col" libBulletCollision.a "${flags[@]}" -- "$src/src/btBulletCollisionAll.cpp"
  compile_archive "$out/dyn" libBulletDynamics.a "${flags[@]}" -- "$src/src/btBulletDynamicsAll.cpp"
  rm -rf "$PREFIX/include/bullet"
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
  mark_built bullet "$BULLET_VERSION"
}

build_sdl() {
  built sdl "$SDL_VERSION" && return 0
  local src out=$DEPS/obj/sdl
  src=$(fetch_source libsdl2 "$SDL_VERSION")
  rm -rf "$out"
  # SDL ships its emscripten configuration (include/SDL_config_emscripten.h, picked by
  # SDL_config.h), so the sources of the browser's drivers are compiled directly: CMake's
  # configure checks would run emcc a few hundred times.
  local files=() d
  for d in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo events file \
    filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten \
    joystick/virtual loadso/dlopen locale locale/emscripten misc misc/emscripten power \
    power/emscripten render render/software render/opengles2 sensor sensor/dummy stdlib \
    thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
    files+=("$src/src/$d"/*.c)
  done
  compile_archive "$out/wasm" libSDL2.a "${COMMON_FLAGS[@]}" -I"$src/include" -Wno-everything -- "${files[@]}"
  rm -rf "$PREFIX/include/SDL2"
  mkdir -p "$PREFIX/include/SDL2"
  cp "$src/include"/*.h "$PREFIX/include/SDL2/"
  mark_built sdl "$SDL_VERSION"
}

build_imgui() {
  # ImGui's GL backend needs IMGUI_IMPL_OPENGL_ES3 on the web (else it picks ES2 shaders);
  # the game's code that includes the backend header sees the same define from CMake.
  built imgui "$IMGUI_VERSION" && return 0
  local src out=$DEPS/obj/imgui
  src=$(fetch_source imgui "$IMGUI_VERSION")
  rm -rf "$out"
  compile_archive "$out/wasm" libimgui.a "${COMMON_FLAGS[@]}" -I"$src" -I"$src/backends" \
    -I"$PREFIX/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -- \
    "$src"/imgui.cpp "$src"/imgui_draw.cpp "$src"/imgui_tables.cpp "$src"/imgui_widgets.cpp \
    "$src"/imgui_demo.cpp "$src"/backends/imgui_impl_sdl.cpp "$src"/backends/imgui_impl_opengl3.cpp
  rm -rf "$PREFIX/include/imgui"
  mkdir -p "$PREFIX/include/imgui"
  # Laid out like Debian's libimgui-dev: <imgui.h> and <backends/imgui_impl_*.h>.
  mkdir -p "$PREFIX/include/imgui/backends"
  cp "$src"/*.h "$PREFIX/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
    "$src"/backends/imgui_impl_opengl3_loader.h "$PREFIX/include/imgui/backends/"
  mark_built imgui "$IMGUI_VERSION"
}

build_tinygltf() {
  built tinygltf "$TINYGLTF_VERSION" && return 0
  local src out=$DEPS/obj/tinygltf
  src=$(fetch_source tinygltf "$TINYGLTF_VERSION")
  rm -rf "$out"
  # tiny_gltf.cc holds tinygltf's, stb_image's and stb_image_write's implementations, the
  # ones the desktop takes from libtinygltf and libstb.
  compile_archive "$out/wasm" libtinygltf.a "${COMMON_FLAGS[@]}" -I"$src" -I"$PREFIX/include" \
    -I"$PREFIX/include/stb" -- "$src/tiny_gltf.cc"
  cp "$src/tiny_gltf.h" "$PREFIX/include/"
  mark_built tinygltf "$TINYGLTF_VERSION"
}

mkdir -p "$DEPS"
: >"$DEPS/timings.txt"
timed headers build_headers
timed sqlite build_sqlite
timed bullet build_bullet
timed sdl build_sdl
timed imgui build_imgui
timed tinygltf build_tinygltf
