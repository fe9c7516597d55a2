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
# assets folder and what the build made from sources (both as /assets)
# preloaded into the virtual file system, except the music and voices, which
# the page fetches after its first frame (ew_web_late_package, below), and
# the hooks the page and the browser test call (see engine/platform/web/WebHooks.h).
function(ew_web_executable target)
    set(exports _main,_ew_web_frame_count,_ew_web_first_frame_ms,_ew_web_set_pref_int,_ew_web_get_pref_int)
    string(APPEND exports ,_ew_web_audio_render,_ew_web_late_assets_done)
    target_link_options(${target} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
        -sEXPORTED_FUNCTIONS=${exports} -sEXPORTED_RUNTIME_METHODS=ccall
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
        "SHELL:--preload-file ${EW_GENERATED_ASSET_DIR}@/assets"
        "SHELL:--exclude-file */audio/music/*" "SHELL:--exclude-file */audio/voices/*"
        # The sprites' SVG sources are for the build; the phone gets their atlases.
        "SHELL:--exclude-file *.svg")
    # Relink when an asset changes, or a sound the build makes (its files
    # do not exist yet when this is configured; cmake/SoundContent.cmake names them).
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} ${ew_sound_outputs} ${EW_UI_ASSET_FILES} ${EW_MESH_OUTPUTS})
    # The interface's fonts and atlases (cmake/UiAssets.cmake) are made first.
    add_dependencies(${target} ew_ui_assets)
    add_dependencies(${target} ew_model_meshes)
    ew_web_late_package(${target})
endfunction()

# emberwick-late.data and emberwick-late.json beside the game: the music and
# voice folders (of the assets and of what the build made), packed at build
# time by emscripten's file_packager (cmake/WebLatePackage.cmake); the game
# fetches them after its first frame (engine/platform/web/WebLateAssets.h).
# The folders must match WebLateAssets::Folders().
function(ew_web_late_package target)
    find_file(EW_FILE_PACKAGER file_packager.py PATHS ${EMSCRIPTEN_ROOT_PATH}/tools /usr/share/emscripten/tools
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    find_program(EW_WEB_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(out $<TARGET_FILE_DIR:${target}>)
    add_custom_target(${target}_late_package ALL
        COMMAND ${CMAKE_COMMAND} -DPACKAGER=${EW_FILE_PACKAGER} -DPYTHON=${EW_WEB_PYTHON}
                "-DROOTS=${PROJECT_SOURCE_DIR}/assets|${EW_GENERATED_ASSET_DIR}" "-DFOLDERS=audio/music|audio/voices"
                -DOUT=${out}/emberwick-late -P ${PROJECT_SOURCE_DIR}/cmake/WebLatePackage.cmake
        COMMENT "Music and voices for the browser (emberwick-late.data)" VERBATIM)
    # What makes the sounds, where the build has it, runs first.
    if(TARGET ew_sound_content)
        add_dependencies(${target}_late_package ew_sound_content)
    endif()
    add_dependencies(${target} ${target}_late_package)
endfunction()
