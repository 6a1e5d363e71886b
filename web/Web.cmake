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
    ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a ${P}/lib/libpng16.a ${P}/lib/libz.a)
  target_link_options(${target} PUBLIC -fexceptions "SHELL:-s FETCH=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1")
endfunction()

# The assets are packed into game.data and mounted here.
set(WS_ASSETS_AT /assets)

# game.js, game.wasm and game.data beside the page and its script.
function(ws_web_executable target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX .js)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/web/settings.web.toml@/assets/config/settings.web.toml"
    "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','addRunDependency','removeRunDependency']"
    "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s EXPORTED_FUNCTIONS=['_main','_ws_probe']" "SHELL:-s INITIAL_MEMORY=67108864"
    "@${CMAKE_SOURCE_DIR}/web/link-flags.rsp")
  foreach(f index.html shell.js)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${f} $<TARGET_FILE_DIR:${target}>/${f})
  endforeach()
endfunction()
