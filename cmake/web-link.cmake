# The browser build's page: darts.js and darts.wasm (with the first font subset inside) linked into
# the build folder, then made into the site in DARTS_WEB_DIR with our own index.html, page
# script and service worker from web/ around them. Included by the top-level CMakeLists.txt
# after the darts target exists.

set(DARTS_WEB_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's page is written")
set(_emcc_out "${CMAKE_BINARY_DIR}/emcc")
option(DARTS_WEB_LTO "Link-time optimisation of the game's own code in the browser build" ON)

target_link_libraries(platform PUBLIC SDL2::SDL2 PkgConfig::SDL2_MIXER)
set_target_properties(darts PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${_emcc_out}")

# -finline-functions undoes emcc's -fno-inline-functions at -Os/-Oz, under which even
# std::vector's per-element construct_at stayed a call: 4 KB less in Brotli, and the start's
# work a third shorter at 4x CPU (main() 169 -> 116 ms, the first frame 185 -> 137). No
# run-time type information (components are found by the class they were added as,
# engine/object.h): the type names of every polymorphic class and every lambda kept in a
# std::function were 3 KB in Brotli.
foreach(t stb engine game render platform darts)
  target_compile_options(${t} PRIVATE -finline-functions -fno-rtti)
endforeach()
# With Bullet (built as bitcode, tools/web-deps.sh): virtual functions that no call can reach
# are dropped at the link. Only classes of this link are pruned (hidden visibility); the
# standard library's keep theirs.
if(DARTS_WEB_LTO)
  foreach(t stb engine game render platform darts)
    target_compile_options(${t} PRIVATE -flto -fvisibility=hidden -fwhole-program-vtables -fvirtual-function-elimination)
  endforeach()
  target_link_options(darts PRIVATE -flto)
endif()

# SDL2's audio JavaScript calls these emscripten library functions. Their names start with '$',
# which CMake escapes wrongly inside link options, so they go through a file.
set(_em_funcs "${CMAKE_BINARY_DIR}/em-library-funcs.txt")
file(WRITE "${_em_funcs}" "$autoResumeAudioContext\n$dynCall\n")

set(_web "${CMAKE_SOURCE_DIR}/web")
target_link_options(darts PRIVATE
  # -Os, not -Oz: at -Oz emscripten links a C library whose memset and memcpy go byte by byte
  # (the GUI atlas's zeroing alone took 14 ms of the start at 4x CPU). The .wasm comes out no
  # larger; our objects and the libraries of tools/web-deps.sh are still compiled at -Oz.
  -Os
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  # No file system: the settings file is kept by web/darts-pre.js in IndexedDB, the font of
  # the game's own texts is inside the .wasm as an array (engine/font.cpp), and the whole
  # font, the names' scripts, is a file of the site fetched when a name first needs it. The
  # runtime's file system was 10 KB of darts.js in Brotli.
  -sFILESYSTEM=0
  "--pre-js=${_web}/darts-pre.js"
  "--js-library=${_web}/darts-library.js"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_em_funcs}")
set_property(TARGET darts APPEND PROPERTY LINK_DEPENDS
  "${_web}/darts-pre.js" "${_web}/darts-library.js")
add_custom_command(TARGET darts POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E copy "${DARTS_FONT_FILE}" "${_emcc_out}/darts-font.ttf" VERBATIM)

# The site: the page of web/ around what emcc wrote, its scripts minified (terser, Debian's
# node-terser), with the build's version in every file name the page loads, the service
# worker, the icons, and .br and .gz twins of each file (web/site/build.mjs). Runs after every
# link, and when a page file changes.
file(GLOB _web_page CONFIGURE_DEPENDS "${_web}/*.html" "${_web}/*.js" "${_web}/*.webmanifest" "${_web}/site/*")
find_program(DARTS_NODE node REQUIRED)
set(_node_path "NODE_PATH=/usr/share/nodejs")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "${_node_path}" "${DARTS_NODE}" -e "require('terser')"
                RESULT_VARIABLE _no_terser OUTPUT_QUIET ERROR_QUIET)
if(_no_terser)
  message(FATAL_ERROR "The browser build minifies its scripts with terser (node-terser): run tools/setup.sh --test")
endif()
add_custom_target(darts_site ALL
  COMMAND "${CMAKE_COMMAND}" -E env "${_node_path}" "${DARTS_NODE}" "${_web}/site/build.mjs" "${_emcc_out}" "${DARTS_WEB_DIR}"
  DEPENDS darts ${_web_page}
  COMMENT "The site: version, service worker, icons, compressed files"
  VERBATIM)
