# The browser build's libraries: SDL2, SDL2_mixer, Bullet (float) and Dear ImGui compiled for
# emscripten by tools/web-deps.sh into a prefix outside the tree, plus glm and stb (header-only).
# Included by the top-level CMakeLists.txt when the compiler is emscripten; it defines the same
# targets the native build gets from Debian's packages.
#
# The prefix comes from -DDARTS_WEB_DEPS=... or the environment variable of the same name
# (tools/web-build.sh sets it to what tools/web-deps.sh prints).

if(NOT DARTS_WEB_DEPS AND DEFINED ENV{DARTS_WEB_DEPS})
  set(DARTS_WEB_DEPS "$ENV{DARTS_WEB_DEPS}")
endif()
set(DARTS_WEB_DEPS "${DARTS_WEB_DEPS}" CACHE PATH "Prefix of the emscripten libraries (tools/web-deps.sh prints it)")
if(NOT DARTS_WEB_DEPS OR NOT EXISTS "${DARTS_WEB_DEPS}/lib/cmake/SDL2/SDL2Config.cmake")
  message(FATAL_ERROR "The browser build needs the libraries from tools/web-deps.sh: "
                      "DARTS_WEB_DEPS='${DARTS_WEB_DEPS}' does not hold them. Build with tools/web-build.sh.")
endif()

# emscripten's toolchain only searches inside CMAKE_FIND_ROOT_PATH. Its sysroot also ships an
# SDL2 config stub that would try to download a port, so SDL2 is pinned to the prefix.
list(PREPEND CMAKE_PREFIX_PATH "${DARTS_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${DARTS_WEB_DEPS}")
set(SDL2_DIR "${DARTS_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 for emscripten" FORCE)
# Never the host's .pc files, also when a build re-runs configure outside emcmake.
set(ENV{PKG_CONFIG_LIBDIR} "${DARTS_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_package(SDL2 2.26 CONFIG REQUIRED)
if(NOT SDL2_DIR STREQUAL "${DARTS_WEB_DEPS}/lib/cmake/SDL2")
  message(FATAL_ERROR "SDL2 was found at ${SDL2_DIR}, not in ${DARTS_WEB_DEPS}")
endif()
# pkg-config's answers are cached by the first configure; a new prefix (tools/web-deps.sh's
# recipe changed) must be asked again, or the build would keep linking the old libraries.
if(NOT "${DARTS_WEB_DEPS}" STREQUAL "${_DARTS_WEB_DEPS_ASKED}")
  get_property(_cached DIRECTORY PROPERTY CACHE_VARIABLES)
  foreach(_p SDL2_MIXER BULLET IMGUI)
    unset(__pkg_config_checked_${_p} CACHE)
    # ...and the paths of the libraries it found for them.
    foreach(_v IN LISTS _cached)
      if(_v MATCHES "^pkgcfg_lib_${_p}_")
        unset(${_v} CACHE)
      endif()
    endforeach()
  endforeach()
  set(_DARTS_WEB_DEPS_ASKED "${DARTS_WEB_DEPS}" CACHE INTERNAL "The prefix pkg-config was last asked about")
endif()
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
if(BULLET_CFLAGS MATCHES "BT_USE_DOUBLE_PRECISION")
  message(FATAL_ERROR "the web Bullet is double precision; the native one is float")
endif()

# Our own code at -Oz, as the libraries from tools/web-deps.sh are (Bullet too), with
# no debug info and no exceptions (the game throws none; emscripten would only abort on one).
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
add_compile_options(-fno-exceptions)
# emscripten's libc++ has only <experimental/coroutine>, which clang 14 marks deprecated.
# glm comes from the prefix by -I, not as a system header as on the host, and clang 14 flags a
# volatile in its half-float code.
target_compile_options(darts_warnings INTERFACE -Wno-deprecated-experimental-coroutine -Wno-deprecated-volatile)

# emscripten 3.1.6 runs its JS optimizer (acorn, from Debian's node modules) at each link.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env NODE_PATH=/usr/share/nodejs)
