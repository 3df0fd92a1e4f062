#!/usr/bin/env bash
# Builds the browser build's libraries with Debian's emscripten from Debian's own
# source packages: SDL2, SDL2_mixer, Bullet (float) and the core of Dear ImGui.
#
# They go into a cache outside the source tree, so a rebuild of the game never
# compiles them again:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/darts-web-deps/<key>   (override: DARTS_WEB_DEPS)
# <key> changes with RECIPE below and with the emscripten version, so a changed
# recipe builds into a fresh prefix. The prefix path is the last line printed.
#
# Needs root (or sudo) only for apt: adding a deb-src entry and installing tools.
# See tools/web-deps.md for how a CMake project finds the results.
set -euo pipefail

# Bump when anything below changes what ends up in the prefix.
RECIPE=8

# Debian source package and the upstream version the game is written against.
SDL2_SRC=libsdl2 SDL2_VER=2.26.5
MIXER_SRC=libsdl2-mixer MIXER_VER=2.6.2
BULLET_SRC=bullet BULLET_VER=3.24
IMGUI_SRC=imgui IMGUI_VER=1.86

JOBS=${JOBS:-8}

# emscripten 3.1.6's JS optimizer (acorn) lives in Debian's node module folder.
export NODE_PATH=/usr/share/nodejs

log() { printf 'web-deps: %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else die "need root for: $*"
  fi
}

# --- tools -------------------------------------------------------------------

# Build tools, plus the header-only libraries the game uses on both sides, and terser, which
# minifies the page's scripts (web/site/build.mjs).
TOOLS=(emscripten cmake make gcc dpkg-dev xz-utils nodejs node-terser libglm-dev libstb-dev)

ensure_tools() {
  local missing=() p
  for p in "${TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get install -y --no-install-recommends "${missing[@]}" \
    >&2 || { as_root apt-get update >&2 \
             && as_root apt-get install -y --no-install-recommends "${missing[@]}" >&2; }
}

# --- deb-src -----------------------------------------------------------------

CODENAME=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
SRC_FILE=/etc/apt/sources.list.d/darts-src.sources

# True when some enabled deb-src entry (deb822 or one-line) names our suite.
have_deb_src() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$CODENAME" 'BEGIN { RS = ""; FS = "\n"; found = 0 }
      {
        types = ""; suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/)   types = $i
          if ($i ~ /^Suites:/)  suites = $i
          if ($i ~ /^Enabled:/) enabled = tolower($i)
        }
        if (types ~ /[ \t]deb-src([ \t]|$)/ && (" " suites " ") ~ ("[ \t]" suite "[ \t]") \
            && enabled !~ /no/) found = 1
      }
      END { exit !found }' "$f" && return 0
  done
  grep -hsE "^[[:space:]]*deb-src[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+${CODENAME}[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list | grep -q .
}

# deb-src twins of the enabled deb stanzas for our suite (and its -updates and
# -security), with comments dropped.
deb_src_stanzas() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$CODENAME" 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; suites = ""; enabled = "yes"; body = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          if ($i ~ /^Types:/)   { types = $i; continue }
          if ($i ~ /^Suites:/)  suites = $i
          if ($i ~ /^Enabled:/) enabled = tolower($i)
          body = body $i "\n"
        }
        if (types ~ /[ \t]deb([ \t]|$)/ && enabled !~ /no/ \
            && (" " suites " ") ~ ("[ \t]" suite "(-[a-z]+)?[ \t]"))
          printf "Types: deb-src\n%s\n", body
      }' "$f"
  done
}

deb_src_lines() {
  grep -hsE "^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+${CODENAME}(-[a-z]+)?[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /'
}

ensure_deb_src() {
  [ -n "$CODENAME" ] || die "no VERSION_CODENAME in /etc/os-release"
  have_deb_src && return
  local stanzas lines
  stanzas=$(deb_src_stanzas)
  if [ -n "$stanzas" ]; then
    log "adding $SRC_FILE for $CODENAME"
    printf '%s\n' "$stanzas" | as_root tee "$SRC_FILE" >/dev/null
  else
    lines=$(deb_src_lines)
    [ -n "$lines" ] || die "no Debian deb entry for $CODENAME to mirror as deb-src"
    log "adding ${SRC_FILE%.sources}.list for $CODENAME"
    printf '%s\n' "$lines" | as_root tee "${SRC_FILE%.sources}.list" >/dev/null
  fi
  as_root apt-get update >&2
}

# --- sources -----------------------------------------------------------------

# fetch_source PKG UPSTREAM_VERSION DEST: unpacks Debian's source (with its
# patches applied) into DEST; downloads into $DL_DIR once.
fetch_source() {
  local pkg=$1 ver=$2 dest=$3 dsc
  dsc=$(find "$DL_DIR" -maxdepth 1 -name "${pkg}_${ver}[-+~]*.dsc" | sort | tail -n1)
  if [ -z "$dsc" ]; then
    # A stale source list (deb-src added by hand, never updated) gets one update.
    ( cd "$DL_DIR" && { as_root apt-get source --download-only -q -o APT::Sandbox::User=root "$pkg" \
        || { as_root apt-get update && as_root apt-get source --download-only -q \
               -o APT::Sandbox::User=root "$pkg"; }; } >&2 )
    dsc=$(find "$DL_DIR" -maxdepth 1 -name "${pkg}_${ver}[-+~]*.dsc" | sort | tail -n1)
    [ -n "$dsc" ] || die "Debian's $pkg source is not version $ver: $(ls "$DL_DIR")"
  fi
  rm -rf "$dest"
  dpkg-source --no-check -x "$dsc" "$dest" >&2
  basename "$dsc" .dsc >"$dest/.debian-source"
}

# --- builds ------------------------------------------------------------------

# Flags shared by the CMake-built libraries: release, no threads.
common_cmake_args() {
  printf '%s\n' \
    -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_INSTALL_PREFIX=$PREFIX" \
    "-DCMAKE_PREFIX_PATH=$PREFIX" \
    "-DCMAKE_FIND_ROOT_PATH=$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF
}

build_sdl2() {
  local src=$WORK/sdl2 b=$WORK/sdl2-build args
  fetch_source "$SDL2_SRC" "$SDL2_VER" "$src"
  mapfile -t args < <(common_cmake_args)
  # At -Oz, and only what the game uses: a window with a GL context, events (touch, mouse,
  # keys), audio, timers, the pref path and URLs. No joystick, haptic or sensor (the game
  # takes none, and it uses Dear ImGui's core without its SDL2 backend), no 2D renderer, no
  # power or locale queries, and SDL's own small iconv instead of the C library's, whose
  # tables would otherwise come along with SDL2_mixer's tag reader. Threads are off because
  # the web build has no pthreads. SDL_LEAN_AND_MEAN leaves out the software blitters, RLE
  # and YUV: the game never blits a surface (it draws with GL), and SDL's cursor code still has
  # its one plain converter.
  # The resampler's filter table is made again by SDL's own generator at 32 points per zero
  # crossing instead of 512 (1.3 KB instead of 20 KB, nearly all of it incompressible): the
  # game makes its sounds at the device's rate when it can, and a resampled sound stays clean.
  sed -i 's/^#define RESAMPLER_BITS_PER_SAMPLE 16$/#define RESAMPLER_BITS_PER_SAMPLE 8/' \
    "$src/build-scripts/gen_audio_resampler_filter.c"
  grep -q '^#define RESAMPLER_BITS_PER_SAMPLE 8$' "$src/build-scripts/gen_audio_resampler_filter.c" \
    || die "SDL's resampler filter generator has changed"
  mkdir -p "$b"
  cc -O2 -o "$b/genfilter" "$src/build-scripts/gen_audio_resampler_filter.c" -lm
  "$b/genfilter" >"$src/src/audio/SDL_audio_resampler_filter.h"
  emcmake cmake -S "$src" -B "$b" "${args[@]}" \
    "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG -DSDL_LEAN_AND_MEAN=1" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
    -DSDL_RENDER=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_SYSTEM_ICONV=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_CCACHE=OFF >&2
  emmake make -C "$b" -j"$JOBS" >&2
  emmake make -C "$b" install >&2
}

build_mixer() {
  local src=$WORK/mixer b=$WORK/mixer-build args
  fetch_source "$MIXER_SRC" "$MIXER_VER" "$src"
  mapfile -t args < <(common_cmake_args)
  # Only raw PCM chunks, all the game plays (its sounds are made by code): no codec, not even
  # streamed WAV music, whose tag reader and iconv would come along. At -Oz.
  emcmake cmake -S "$src" -B "$b" "${args[@]}" \
    "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" \
    "-DSDL2_DIR=$PREFIX/lib/cmake/SDL2" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL2MIXER_INSTALL=ON -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF >&2
  emmake make -C "$b" -j"$JOBS" >&2
  emmake make -C "$b" install >&2

  # Upstream installs a .pc file only for a shared build, and names the static
  # target SDL2_mixer::SDL2_mixer-static; Debian's native package has
  # SDL2_mixer::SDL2_mixer. Give the web prefix both.
  cat >"$PREFIX/lib/pkgconfig/SDL2_mixer.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_mixer
Description: mixer library for SDL2 (raw PCM chunks only) for emscripten
Version: $MIXER_VER
Requires: sdl2
Libs: -L\${libdir} -lSDL2_mixer
Cflags: -I\${includedir}/SDL2
EOF
  cat >>"$PREFIX/lib/cmake/SDL2_mixer/SDL2_mixerConfig.cmake" <<'EOF'

# Added by the game's tools/web-deps.sh: the target name Debian's native
# package uses, linking SDL2 as well.
if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
  if(NOT TARGET SDL2::SDL2)
    include(CMakeFindDependencyMacro)
    find_dependency(SDL2 CONFIG)
  endif()
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
    INTERFACE_LINK_LIBRARIES "SDL2_mixer::SDL2_mixer-static;SDL2::SDL2")
endif()
EOF
}

BULLET_LIBS=(LinearMath BulletCollision BulletDynamics)

build_bullet() {
  local src=$WORK/bullet b=$WORK/bullet-build args lib
  fetch_source "$BULLET_SRC" "$BULLET_VER" "$src"
  mapfile -t args < <(common_cmake_args)
  # -Oz like the rest: 28 KB less in Brotli than -O1, the largest cut of the page. A step of a
  # match's world then takes about 25 us in V8 instead of 10 (four steps a frame: 0.1 ms of a
  # 16.7 ms frame, 0.4 ms with the CPU four times slower), which the frames can afford.
  # As LLVM bitcode for the game's link-time optimisation, with vtables the link may prune:
  # the virtual functions nothing calls (debug drawing, serialisation, the queries the game
  # never makes) are dropped (cmake/web-link.cmake; 10 KB less in Brotli). No run-time type
  # information: Bullet never asks for a type, and its type names were 1.6 KB in Brotli.
  # Single precision, as Debian's native `bullet` pkg-config (not bullet-float64).
  local lto="-flto -fvisibility=hidden -fwhole-program-vtables -fvirtual-function-elimination -fno-rtti"
  emcmake cmake -S "$src" -B "$b" "${args[@]}" \
    "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG $lto" "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG" \
    -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF -DUSE_OPENVR=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF >&2
  # Only the three libraries the game links; each subdirectory installs its own
  # library and headers.
  emmake make -C "$b" -j"$JOBS" "${BULLET_LIBS[@]}" >&2
  for lib in "${BULLET_LIBS[@]}"; do
    cmake --install "$b/src/$lib" --prefix "$PREFIX" >&2
  done
  install -m 0644 "$src/src/btBulletCollisionCommon.h" "$src/src/btBulletDynamicsCommon.h" \
    "$PREFIX/include/bullet/"

  mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/lib/cmake/bullet"
  cat >"$PREFIX/lib/pkgconfig/bullet.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet physics (float; BulletDynamics, BulletCollision, LinearMath)
Version: $BULLET_VER
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
EOF
  cat >"$PREFIX/lib/cmake/bullet/BulletConfig.cmake" <<'EOF'
# Bullet for emscripten, single precision: the same variables as Debian's
# BulletConfig.cmake (with absolute paths) plus imported targets.
get_filename_component(_bullet_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(BULLET_FOUND 1)
set(BULLET_DEFINITIONS "")
set(BULLET_INCLUDE_DIR "${_bullet_prefix}/include/bullet")
set(BULLET_INCLUDE_DIRS "${BULLET_INCLUDE_DIR}")
set(BULLET_LIBRARY_DIRS "${_bullet_prefix}/lib")
set(BULLET_ROOT_DIR "${_bullet_prefix}")
set(BULLET_LIBRARIES "")
foreach(_lib BulletDynamics BulletCollision LinearMath)
  if(NOT TARGET Bullet::${_lib})
    add_library(Bullet::${_lib} STATIC IMPORTED)
    set_target_properties(Bullet::${_lib} PROPERTIES
      IMPORTED_LOCATION "${_bullet_prefix}/lib/lib${_lib}.a"
      INTERFACE_INCLUDE_DIRECTORIES "${BULLET_INCLUDE_DIR}")
  endif()
  list(APPEND BULLET_LIBRARIES "${_bullet_prefix}/lib/lib${_lib}.a")
endforeach()
set_property(TARGET Bullet::BulletDynamics PROPERTY INTERFACE_LINK_LIBRARIES Bullet::BulletCollision)
set_property(TARGET Bullet::BulletCollision PROPERTY INTERFACE_LINK_LIBRARIES Bullet::LinearMath)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  set_property(TARGET Bullet::Bullet PROPERTY INTERFACE_LINK_LIBRARIES Bullet::BulletDynamics)
endif()
unset(_lib)
unset(_bullet_prefix)
EOF
  printf 'set(PACKAGE_VERSION "%s")\n%s\n' "$BULLET_VER" \
    'if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()' >"$PREFIX/lib/cmake/bullet/BulletConfigVersion.cmake"
}

build_imgui() {
  local src=$WORK/imgui b=$WORK/imgui-build f objs=() inc=$PREFIX/include/imgui
  fetch_source "$IMGUI_SRC" "$IMGUI_VER" "$src"
  mkdir -p "$inc" "$PREFIX/lib/pkgconfig" "$PREFIX/lib/cmake/imgui"
  # The core only, at -Oz; the game draws and reads input itself. As in Debian's own build,
  # the atlas packs and rasterises with libstb's stb_rect_pack and stb_truetype, whose one
  # implementation the game compiles (third_party/stb.cpp) for its painter too: not a second
  # copy static inside imgui_draw.cpp. (The two go together: the atlas packs into the
  # rectangle packer's state that stb_truetype made.)
  local srcs=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp)
  [ -f "$src/misc/cpp/imgui_stdlib.cpp" ] && srcs+=(misc/cpp/imgui_stdlib.cpp)
  # The game always gives the atlas its own font (inside the .wasm), so the atlas never falls
  # back to ImGui's built-in one: without that call, its 12 KB of base85 font data and the
  # decoder stay out of the page.
  grep -c '^ *AddFontDefault();$' "$src/imgui_draw.cpp" | grep -qx 1 \
    || die "imgui: imgui_draw.cpp has not the one fallback AddFontDefault() call this build removes"
  sed -i 's|^\( *\)AddFontDefault();$|\1;  // (the game always adds its own font)|' "$src/imgui_draw.cpp"
  local pids=() pid
  rm -rf "$b" && mkdir -p "$b"
  for f in "${srcs[@]}"; do
    objs+=("$b/$(basename "$f" .cpp).o")
    em++ -std=c++17 -Oz -DNDEBUG -Wall -I"$src" -I/usr/include/stb \
      -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION '-DIMGUI_STB_TRUETYPE_FILENAME=<stb_truetype.h>' \
      -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION '-DIMGUI_STB_RECT_PACK_FILENAME=<stb_rect_pack.h>' \
      -c "$src/$f" -o "${objs[-1]}" >&2 &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid" || die "imgui: a source failed to compile"; done
  rm -f "$PREFIX/lib/libimgui.a"
  emar rcs "$PREFIX/lib/libimgui.a" "${objs[@]}"
  install -m 0644 "$src"/imconfig.h "$src"/imgui.h "$src"/imgui_internal.h \
    "$src"/imstb_rectpack.h "$src"/imstb_textedit.h "$src"/imstb_truetype.h "$inc/"
  [ -f "$src/misc/cpp/imgui_stdlib.h" ] && install -m 0644 "$src/misc/cpp/imgui_stdlib.h" "$inc/"

  # Same layout as Debian's libimgui-dev: headers in include/imgui, found as <imgui.h>.
  cat >"$PREFIX/lib/pkgconfig/imgui.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include/imgui

Name: imgui
Description: Dear ImGui core (no backends) for emscripten
Version: $IMGUI_VER
Libs: -L\${libdir} -limgui
Cflags: -I\${includedir}
EOF
  cat >"$PREFIX/lib/cmake/imgui/imguiConfig.cmake" <<'EOF'
# Dear ImGui core for emscripten (no backends): target imgui::imgui.
get_filename_component(_imgui_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET imgui::imgui)
  add_library(imgui::imgui STATIC IMPORTED)
  set_target_properties(imgui::imgui PROPERTIES
    IMPORTED_LOCATION "${_imgui_prefix}/lib/libimgui.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_imgui_prefix}/include/imgui")
endif()
set(imgui_FOUND 1)
unset(_imgui_prefix)
EOF
  printf 'set(PACKAGE_VERSION "%s")\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n' "$IMGUI_VER" \
    >"$PREFIX/lib/cmake/imgui/imguiConfigVersion.cmake"
}

# glm and stb are header-only and the same on both sides. emscripten's
# toolchain only searches inside its find roots and /usr/include must never be
# on a web include path (host headers), so the prefix links just these two in:
# find_path(... glm/glm.hpp) and find_path(... stb_truetype.h PATH_SUFFIXES stb)
# then find them there. stb's implementations are not in any web library.
build_headers() {
  local d
  mkdir -p "$PREFIX/include"
  for d in glm stb; do
    [ -d "/usr/include/$d" ] || die "/usr/include/$d missing (libglm-dev / libstb-dev)"
    ln -sfn "/usr/include/$d" "$PREFIX/include/$d"
  done
  mkdir -p "$WORK/headers"
  dpkg-query -W -f='${Package}_${Version}\n' libglm-dev libstb-dev >"$WORK/headers/.debian-source"
}

# --- main --------------------------------------------------------------------

ensure_tools
command -v emcc >/dev/null || die "emcc not found after installing emscripten"
EMCC_VERSION=$(emcc -dumpversion)
KEY="r${RECIPE}-emcc${EMCC_VERSION}"
PREFIX=${DARTS_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/darts-web-deps/$KEY}
STAMPS=$PREFIX/.stamps
LIBS=(sdl2 mixer bullet imgui headers)   # mixer after sdl2: it builds against it

all_built() {
  local l
  for l in "${LIBS[@]}"; do [ -f "$STAMPS/$l" ] || return 1; done
}

if ! all_built; then
  mkdir -p "$PREFIX" "$STAMPS"
  PREFIX=$(cd "$PREFIX" && pwd)
  STAMPS=$PREFIX/.stamps
  exec 9>"$PREFIX/.lock"
  flock 9
  if ! all_built; then
    ensure_deb_src
    WORK=$PREFIX/.work
    DL_DIR=$WORK/downloads
    mkdir -p "$DL_DIR"
    for l in "${LIBS[@]}"; do
      [ -f "$STAMPS/$l" ] && continue
      log "building $l into $PREFIX"
      start=$SECONDS
      "build_$l"
      src_dir=$WORK/$l
      { cat "$src_dir/.debian-source"; echo "seconds=$((SECONDS - start))"; } >"$STAMPS/$l"
      rm -rf "$src_dir" "$WORK/$l-build"
      log "$l done in $((SECONDS - start)) s"
    done
    rm -rf "$WORK"
  fi
fi

printf '%s\n' "$(cd "$PREFIX" && pwd)"
