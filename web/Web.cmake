# The browser build (emscripten). Libraries come from the prefix that
# scripts/web-deps.sh builds from Debian's source packages; each is linked by
# the full path of its archive, because a bare -lSDL2_mixer makes emcc reach
# for its own port and try to download it.
if(NOT WORDSHOOT_WEB_PREFIX)
  message(FATAL_ERROR "set WORDSHOOT_WEB_PREFIX to the folder scripts/web-deps.sh prints")
endif()
set(P ${WORDSHOOT_WEB_PREFIX})
set(WORDSHOOT_BENCH OFF CACHE BOOL "" FORCE)
set(WORDSHOOT_FUZZ OFF CACHE BOOL "" FORCE)

function(ws_web_link target)
  target_include_directories(${target} PUBLIC ${P}/include ${P}/include/SDL2)
  target_compile_options(${target} PUBLIC -fexceptions -Wno-deprecated-experimental-coroutine)
  # Order matters for static archives: users before what they use.
  target_link_libraries(${target} PUBLIC
    ${P}/lib/libSDL2_ttf.a ${P}/lib/libharfbuzz.a ${P}/lib/libfreetype.a
    ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a
    ${P}/lib/libbox2d.a ${P}/lib/libnettle.a
    ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a ${P}/lib/libpng16.a ${P}/lib/libjpeg.a ${P}/lib/libz.a)
  target_link_options(${target} PUBLIC -fexceptions "SHELL:-s FETCH=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1")
endfunction()

# The page mounts the assets here from its packs; the unit tests under node
# read the source tree's through the real file system.
if(NOT WORDSHOOT_TESTS)
  set(WS_ASSETS_AT /assets)
endif()

# game.js and game.wasm, then site/: what a static host serves (the page, its
# script and service worker, the game and the asset packs, with hashed names).
function(ws_web_executable target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX .js)
  # The font cut down to the characters the game can show.
  set(font ${CMAKE_BINARY_DIR}/font/trimmed-font.ttf)
  file(GLOB_RECURSE font_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/CSVData/* ${CMAKE_SOURCE_DIR}/assets/Layout/*
       ${CMAKE_SOURCE_DIR}/assets/config/* ${CMAKE_SOURCE_DIR}/src/*)
  add_custom_command(OUTPUT ${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/trim-font.py ${CMAKE_SOURCE_DIR}
            ${CMAKE_SOURCE_DIR}/assets/Font/NanumSquareRoundB.ttf ${font}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/trim-font.py ${CMAKE_SOURCE_DIR}/assets/Font/NanumSquareRoundB.ttf ${font_inputs})
  target_link_options(${target} PRIVATE
    "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','addRunDependency','removeRunDependency']"
    "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s EXPORTED_FUNCTIONS=['_main','_ws_probe','_ws_page_hide','_malloc','_free']"
    "SHELL:-s INITIAL_MEMORY=67108864"
    "@${CMAKE_SOURCE_DIR}/web/link-flags.rsp")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set(stamp ${CMAKE_BINARY_DIR}/site/index.html)
  add_custom_command(OUTPUT ${stamp}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make-site.py ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${font} ${CMAKE_BINARY_DIR}/site
    DEPENDS ${target} ${font} ${assets} ${CMAKE_SOURCE_DIR}/web/make-site.py ${CMAKE_SOURCE_DIR}/web/index.html
            ${CMAKE_SOURCE_DIR}/web/shell.js ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/settings.web.toml)
  add_custom_target(web_site ALL DEPENDS ${stamp})
endfunction()

# The unit tests that can run under node (-sNODERAWFS gives them the real
# files). Left out, as the README lists: tests that fork, start servers or
# threads, or change process limits (node's runtime has one thread and no
# processes), the sound tests (SDL's dummy audio needs a thread; the music's
# decoded copy is the desktop's alone) and the cipher test that checks
# against libcrypto itself.
set(WS_NODE_SKIPPED_TESTS
  platform_sntp.cpp platform_webfetch.cpp platform_webfetch_tls.cpp save_unreadable_test.cpp platform_prefs.cpp
  save_cipher_test.cpp platform_audio.cpp platform_music_cache.cpp)
function(ws_web_unit_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
  foreach(skip ${WS_NODE_SKIPPED_TESTS})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/unit/${skip})
  endforeach()
  set(support ${CMAKE_SOURCE_DIR}/tests/support/HeadlessGame.cpp ${CMAKE_SOURCE_DIR}/tests/support/SaveFixtures.cpp
              ${CMAKE_SOURCE_DIR}/tests/support/SaveFolder.cpp ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp
              ${CMAKE_SOURCE_DIR}/tests/support/TestStart.cpp)
  add_executable(unit_tests_node ${sources} ${support})
  target_include_directories(unit_tests_node PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(unit_tests_node PRIVATE
    WORDSHOOT_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures" WORDSHOOT_BINARY="")
  set_property(TARGET unit_tests_node APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node-pre.js)
  target_link_libraries(unit_tests_node PRIVATE wordshoot_lib ${P}/lib/libgmock.a ${P}/lib/libgtest_main.a ${P}/lib/libgtest.a)
  target_link_options(unit_tests_node PRIVATE "SHELL:-s NODERAWFS=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s TOTAL_STACK=1048576" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node-pre.js" "@${CMAKE_SOURCE_DIR}/web/link-flags.rsp")
endfunction()
