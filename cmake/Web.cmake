# The browser build (emscripten): included from the root CMakeLists.txt when
# the toolchain is emscripten's (tools/web-build.sh configures it with
# emcmake). It gives the engine what the native build finds with
# find_package, and the game's link flags.
#
# glm, nlohmann and stb are header-only and live in /usr/include, which emscripten's
# sysroot does not search. Searching all of /usr/include would pull the host's
# C library headers over emscripten's, so a folder of links to just those three
# is made here and searched instead.

set(EW_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${EW_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
    if(NOT EXISTS /usr/include/${lib})
        message(FATAL_ERROR "web build: /usr/include/${lib} is missing (tools/deps.sh installs it)")
    endif()
    if(NOT EXISTS ${EW_WEB_INCLUDE}/${lib})
        file(CREATE_LINK /usr/include/${lib} ${EW_WEB_INCLUDE}/${lib} SYMBOLIC)
    endif()
endforeach()

add_library(ew_web_headers INTERFACE)
target_include_directories(ew_web_headers SYSTEM INTERFACE ${EW_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS ew_web_headers)
add_library(glm::glm ALIAS ew_web_headers)

# No unit tests or benchmarks in the browser: those run natively.
set(EW_BUILD_TESTS OFF CACHE BOOL "Build the test suite" FORCE)
set(EW_BUILD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# Coroutines come from <experimental/coroutine> here (engine/core/Coroutine.h);
# clang 14 warns that it is deprecated on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Routines hand control to each other through the scheduler's resume loop,
# not symmetric transfer, so no WebAssembly tail-call feature is needed and
# older phone browsers run the game.
# The preference document and the scene parser catch parse errors; without
# this every throw would abort the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

if(NOT DEFINED ENV{NODE_PATH})
    message(WARNING "web build: NODE_PATH is not set; optimised links need NODE_PATH=/usr/share/nodejs "
                    "(tools/web-build.sh sets it)")
endif()

# Link flags of the game's page: WebGL2 only, memory that may grow, the
# assets folder preloaded into the virtual file system as /assets, and the
# hooks the page and the browser test call (see engine/platform/web/WebHooks.h).
function(ew_web_executable target)
    set(exports _main,_ew_web_frame_count,_ew_web_first_frame_ms,_ew_web_set_pref_int,_ew_web_get_pref_int)
    target_link_options(${target} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
        -sEXPORTED_FUNCTIONS=${exports} -sEXPORTED_RUNTIME_METHODS=ccall
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
    # Relink when an asset changes.
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
endfunction()
