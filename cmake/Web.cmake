# The browser build (scripts/web.sh): the game as a page in www/, and the
# tests of the browser-only parts, run under node. Included by the top
# CMakeLists.txt under emscripten, after the targets the desktop shares.

set(SHAPEFALL_FONT "" CACHE FILEPATH "The font packed into the page (scripts/web.sh passes a subset)")
if(NOT SHAPEFALL_FONT)
  set(SHAPEFALL_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
endif()

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(platform_web STATIC ${WEB_SOURCES})
target_link_libraries(platform_web PUBLIC platform_sdl)
target_sources(app PRIVATE src/app/WebRunner.cpp)
target_link_libraries(app PUBLIC platform_web)

set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
set(page_dir ${CMAKE_SOURCE_DIR}/web)
set(www ${CMAKE_BINARY_DIR}/www)

# The '$' of these names does not survive CMake's shell: a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\",\"$ENV\"]\n")

set_property(TARGET shapefall PROPERTY SOURCES ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
set_target_properties(shapefall PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${www})
target_link_options(shapefall PRIVATE
  @${CMAKE_BINARY_DIR}/web-link.rsp
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  # Enabling every extension the browser offers took a large part of the
  # start-up; the one our GL path uses is enabled by it (GlesRenderer).
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXIT_RUNTIME=0
  -sMINIFY_HTML=0
  -lidbfs.js
  --pre-js ${web_dir}/module.pre.js
  --js-library ${web_dir}/fsync.lib.js
  --preload-file ${SHAPEFALL_FONT}@/assets/font.ttf)
# A build for profiles (scripts/web.sh profile): the wasm keeps its function
# names, so a CPU profile names our code; the code itself is the same.
option(SHAPEFALL_WEB_PROFILING "Keep the wasm's function names (bench/web-profile.js)" OFF)
if(SHAPEFALL_WEB_PROFILING)
  target_link_options(shapefall PRIVATE --profiling-funcs)
endif()
set_property(TARGET shapefall APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/module.pre.js ${web_dir}/fsync.lib.js ${SHAPEFALL_FONT})

# The page around the module (web/make-page.js): its HTML, the app manifest,
# the icons drawn in the game's palette, and the service worker.
# Made again when the module or any page file changes.
add_custom_command(OUTPUT ${www}/sw.js
  COMMAND node ${page_dir}/make-page.js ${CMAKE_SOURCE_DIR}/src/scenes/Palette.hpp ${page_dir} ${www}
  DEPENDS shapefall ${page_dir}/make-page.js ${page_dir}/index.html ${page_dir}/manifest.webmanifest
          ${page_dir}/sw.js ${CMAKE_SOURCE_DIR}/src/scenes/Palette.hpp
  VERBATIM)
add_custom_target(page ALL DEPENDS ${www}/sw.js)

# The standard-library parts filled in for this toolchain, and the random
# draws and the simulation's maths every build must agree on, tested where
# they run: under node.
find_package(GTest REQUIRED)
add_executable(shapefall_web_tests
  tests/platform/web/FloatCharsTest.cpp
  tests/platform/web/CoroutineTest.cpp
  tests/platform/web/BitCastTest.cpp
  tests/platform/core/RandomTest.cpp
  tests/platform/core/SimMathTest.cpp
  tests/platform/core/RoutineTest.cpp
  tests/app/RewardReplayTest.cpp)
target_include_directories(shapefall_web_tests PRIVATE tests)
target_link_libraries(shapefall_web_tests PRIVATE app GTest::gtest GTest::gtest_main)
target_link_options(shapefall_web_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sNODERAWFS=1)

# The browser build's game without its page, under node: the same simulation
# as the page (this compiler, its C library, this Box2D), run headless, so a
# run recorded here is checked against the desktop build's (scripts/web-test.sh).
add_executable(shapefall_node src/app/main.cpp)
target_link_libraries(shapefall_node PRIVATE app)
target_link_options(shapefall_node PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sNODERAWFS=1)
