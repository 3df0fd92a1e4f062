# The browser build's page: darts.js, darts.wasm and darts.data (the font subset) linked into
# DARTS_WEB_DIR beside our own index.html and page scripts from web/. Included by the top-level
# CMakeLists.txt after the darts target exists.

set(DARTS_WEB_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's page is written")
option(DARTS_WEB_LTO "Link-time optimisation of the game's own code in the browser build" ON)

target_link_libraries(platform PUBLIC SDL2::SDL2 PkgConfig::SDL2_MIXER)
set_target_properties(darts PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${DARTS_WEB_DIR}")

if(DARTS_WEB_LTO)
  foreach(t engine game render platform darts)
    target_compile_options(${t} PRIVATE -flto)
  endforeach()
  target_link_options(darts PRIVATE -flto)
endif()

# SDL2's audio JavaScript calls these emscripten library functions. Their names start with '$',
# which CMake escapes wrongly inside link options, so they go through a file.
set(_em_funcs "${CMAKE_BINARY_DIR}/em-library-funcs.txt")
file(WRITE "${_em_funcs}" "$autoResumeAudioContext\n$dynCall\n")

set(_web "${CMAKE_SOURCE_DIR}/web")
target_link_options(darts PRIVATE
  -Oz
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  # A file system for the font and for the settings in IndexedDB.
  -sFILESYSTEM=1
  -lidbfs.js
  "--preload-file=${DARTS_FONT_FILE}@${DARTS_FONT}"
  "--pre-js=${_web}/darts-pre.js"
  "--js-library=${_web}/darts-library.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_em_funcs}")
set_property(TARGET darts APPEND PROPERTY LINK_DEPENDS
  "${_web}/darts-pre.js" "${_web}/darts-library.js" "${DARTS_FONT_FILE}")

# The page itself: copied as it is; a change re-runs the copy.
foreach(f index.html darts-page.js manifest.webmanifest)
  configure_file("${_web}/${f}" "${DARTS_WEB_DIR}/${f}" COPYONLY)
endforeach()
