# Box2D 2.4.1, compiled with the game from Debian's source package, the same
# source and flags for the desktop and the browser build (scripts/debian-source.sh
# fetches and checks it once into a cache). Its sinf, cosf and atan2f are the
# simulation's own (src/platform/physics/Box2DMath.hpp): forced into Box2D and,
# through its interface, into every file of ours, since b2_math.h's inline
# rotation code is compiled into both.
set(SHAPEFALL_BOX2D_SOURCE "" CACHE PATH
    "Box2D 2.4.1's unpacked source; empty: fetched from Debian by scripts/debian-source.sh")
set(box2d_source ${SHAPEFALL_BOX2D_SOURCE})
if(NOT box2d_source)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-source.sh box2d=2.4.1-3
                  OUTPUT_VARIABLE box2d_source OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE box2d_fetched)
  if(NOT box2d_fetched EQUAL 0)
    message(FATAL_ERROR "Box2D's source could not be fetched (scripts/debian-source.sh)")
  endif()
endif()

file(GLOB BOX2D_SOURCES ${box2d_source}/src/*/*.cpp)
add_library(box2d STATIC ${BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC ${box2d_source}/include)
target_include_directories(box2d PRIVATE ${box2d_source}/src ${CMAKE_SOURCE_DIR}/src)
# Not our code: its warnings are upstream's.
target_compile_options(box2d PRIVATE -w)
target_compile_options(box2d PUBLIC
  "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/physics/Box2DMath.hpp")
add_library(box2d::box2d ALIAS box2d)
