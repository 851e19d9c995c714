# The browser build (emcmake cmake -S . -B build-web; ./web.sh does it): the core
# and src/frontend/web linked into tarmivo.js + tarmivo.wasm, the recordings packed
# into tarmivo.data, and the page, index.html.
#
# The game reports its errors as C++ exceptions and catches them; WebAssembly's own
# exceptions cost far less than emulating them in JavaScript.
target_compile_options(tarmivo_core PUBLIC -fwasm-exceptions)
tarmivo_sources(WEB_SOURCES frontend/web)
add_executable(tarmivo_web ${WEB_SOURCES})
target_link_libraries(tarmivo_web PRIVATE tarmivo_core)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/frontend/web)
set_target_properties(tarmivo_web PROPERTIES OUTPUT_NAME tarmivo SUFFIX .js
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                             LINK_DEPENDS "${WEB_DIR}/voice/voice-worker.js;${WEB_DIR}/voice/voice-capture.js;${WEB_DIR}/page.js;${WEB_DIR}/index.html;${WEB_DIR}/sw.js.in;${WEB_DIR}/manifest.webmanifest;${CMAKE_SOURCE_DIR}/README.md;${CMAKE_SOURCE_DIR}/data/icons/192x192/tarmivo.png;${CMAKE_SOURCE_DIR}/data/icons/512x512/tarmivo.png;${CMAKE_SOURCE_DIR}/tools/web-build-id.cmake")
target_link_options(tarmivo_web PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -lidbfs.js
  "SHELL:--pre-js ${WEB_DIR}/page.js"
  # The maps that come with the game (a few kilobytes of text), found beside the
  # assets as when installed; built in, so that they need no fetch of their own.
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/maps@/tarmivo/share/tarmivo/maps"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
# The recordings in one file, tarmivo.data, which the page fetches once the game has
# shown its first picture (the demo log is built into the program).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
file(GLOB_RECURSE WEB_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tarmivo.data
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/pack-sounds.py ${CMAKE_SOURCE_DIR}/assets/sounds
          ${CMAKE_BINARY_DIR}/tarmivo.data
  DEPENDS ${WEB_SOUNDS} ${CMAKE_SOURCE_DIR}/tools/pack-sounds.py
  VERBATIM)
add_custom_target(tarmivo_web_sounds DEPENDS ${CMAKE_BINARY_DIR}/tarmivo.data)
add_dependencies(tarmivo_web tarmivo_web_sounds)
# The README the page links to, what installs it as an app (the manifest and its
# icons), then the page itself and the service worker that keeps it offline, both
# naming the build. Each of these files is in LINK_DEPENDS: a change to any of them
# makes a new build, with a new name.
add_custom_command(TARGET tarmivo_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/README.md
  # The recogniser's page files; the recogniser itself (voice.js, voice.wasm,
  # voice.data) is built beside them by tools/web-voice.sh, which web.sh runs.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/voice/voice-worker.js ${CMAKE_BINARY_DIR}/voice-worker.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/voice/voice-capture.js ${CMAKE_BINARY_DIR}/voice-capture.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/manifest.webmanifest
          ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/icons/192x192/tarmivo.png
          ${CMAKE_BINARY_DIR}/icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/icons/512x512/tarmivo.png
          ${CMAKE_BINARY_DIR}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${WEB_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/tools/web-build-id.cmake
  VERBATIM)
