# The browser build's compiler set-up (emcmake cmake ...; scripts/web.sh).
# Included before any target exists.

# Exceptions on: the save reader throws on a damaged file. Wasm's own
# exceptions are smaller and faster than emscripten's JavaScript ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The standard-library parts emscripten's libc++ lacks (<coroutine>, the
# floating-point <charconv>), found before the toolchain's own headers.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/std)

# The libraries come from the prefix scripts/web-libs.sh builds; the static
# builds name their targets X::X-static.
macro(shapefall_web_alias target)
  if(TARGET ${target}-static AND NOT TARGET ${target})
    add_library(${target} ALIAS ${target}-static)
  endif()
endmacro()
