# The game's sounds, made at build time from the readable sources under
# assets/audio/ by the tools in tools/audio/ (Debian's python3 with numpy,
# abcmidi, fluidsynth with fluid-soundfont-gm, espeak-ng, sox, vorbis-tools):
#   audio/effects/sound-NN.ogg   48 effects from assets/audio/effects/effects.sfx
#   audio/music/music-N.ogg      5 looping tracks from assets/audio/music/music-N.abc
#   audio/voices/en|ru/KEY.ogg   the dialog lines of assets/text/localization.txt
# under ${EW_GENERATED_ASSET_DIR}. Each output is cached by a hash of its
# sources and tools in .cache/audio/ at the repository's root, so the other
# build trees (and a rebuild after a clean) copy instead of rendering again.
# A missing tool stops the configuration with the Debian package to install.

set(EW_SOUND_SOURCE ${PROJECT_SOURCE_DIR}/assets/audio)
set(EW_SOUND_TOOLS ${PROJECT_SOURCE_DIR}/tools/audio)
set(EW_SOUND_OUT ${EW_GENERATED_ASSET_DIR}/audio)

# Debian's own python3 (numpy comes from python3-numpy), even where another
# python3 comes first on the PATH.
find_program(EW_SOUND_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT EW_SOUND_PYTHON)
    message(FATAL_ERROR "sound content: /usr/bin/python3 is missing: install the Debian package 'python3' "
                        "(tools/deps.sh installs what the build needs)")
endif()
execute_process(COMMAND ${EW_SOUND_PYTHON} -c "import numpy" RESULT_VARIABLE ew_numpy_missing
                OUTPUT_QUIET ERROR_QUIET)
if(ew_numpy_missing)
    message(FATAL_ERROR "sound content: ${EW_SOUND_PYTHON} cannot import numpy: install the Debian package "
                        "'python3-numpy' (tools/deps.sh installs what the build needs)")
endif()
foreach(tool_and_package oggenc:vorbis-tools abc2midi:abcmidi fluidsynth:fluidsynth espeak-ng:espeak-ng sox:sox)
    string(REPLACE ":" ";" pair ${tool_and_package})
    list(GET pair 0 tool)
    list(GET pair 1 package)
    find_program(EW_SOUND_TOOL_${tool} ${tool})
    if(NOT EW_SOUND_TOOL_${tool})
        message(FATAL_ERROR "sound content: '${tool}' is missing: install the Debian package '${package}' "
                            "(tools/deps.sh installs what the build needs)")
    endif()
endforeach()
if(NOT EXISTS /usr/share/sounds/sf2/FluidR3_GM.sf2)
    message(FATAL_ERROR "sound content: the soundfont /usr/share/sounds/sf2/FluidR3_GM.sf2 is missing: install "
                        "the Debian package 'fluid-soundfont-gm' (tools/deps.sh installs what the build needs)")
endif()

set(ew_sound_run ${CMAKE_COMMAND} -E env EW_AUDIO_CACHE=${PROJECT_SOURCE_DIR}/.cache/audio ${EW_SOUND_PYTHON})
set(ew_sound_outputs)

# Effects: one command each, so they render in parallel; an effect whose
# lines did not change is copied from the cache.
set(ew_effects ${EW_SOUND_SOURCE}/effects/effects.sfx)
foreach(number RANGE 47)
    string(LENGTH "${number}" digits)
    if(digits EQUAL 1)
        set(number "0${number}")
    endif()
    math(EXPR index "${number}")
    set(out ${EW_SOUND_OUT}/effects/sound-${number}.ogg)
    add_custom_command(OUTPUT ${out}
        COMMAND ${ew_sound_run} ${EW_SOUND_TOOLS}/sfx.py ${ew_effects} ${index} ${out}
        DEPENDS ${ew_effects} ${EW_SOUND_TOOLS}/sfx.py ${EW_SOUND_TOOLS}/audiolib.py
        COMMENT "Sound effect ${number}" VERBATIM)
    list(APPEND ew_sound_outputs ${out})
endforeach()

# Music: the five scores.
foreach(track RANGE 4)
    set(score ${EW_SOUND_SOURCE}/music/music-${track}.abc)
    set(out ${EW_SOUND_OUT}/music/music-${track}.ogg)
    add_custom_command(OUTPUT ${out}
        COMMAND ${ew_sound_run} ${EW_SOUND_TOOLS}/music.py ${score} ${out}
        DEPENDS ${score} ${EW_SOUND_TOOLS}/music.py ${EW_SOUND_TOOLS}/audiolib.py
        COMMENT "Music track ${track}" VERBATIM)
    list(APPEND ew_sound_outputs ${out})
endforeach()

# Voices: the set depends on the tables' keys, so one command makes the
# whole folder and a stamp. The game's text table may not exist yet; when it
# appears (or goes), the configuration runs again and picks it up.
set(ew_voice_config ${EW_SOUND_SOURCE}/voices/voices.cfg)
set(ew_text_table ${PROJECT_SOURCE_DIR}/assets/text/localization.txt)
set(ew_voice_depends ${ew_voice_config} ${EW_SOUND_TOOLS}/voices.py ${EW_SOUND_TOOLS}/audiolib.py)
if(EXISTS ${ew_text_table})
    list(APPEND ew_voice_depends ${ew_text_table})
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/text)
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets)
endif()
set(ew_voice_stamp ${CMAKE_BINARY_DIR}/sound-voices.stamp)
add_custom_command(OUTPUT ${ew_voice_stamp}
    COMMAND ${ew_sound_run} ${EW_SOUND_TOOLS}/voices.py --config ${ew_voice_config} --out ${EW_SOUND_OUT}/voices
            --stamp ${ew_voice_stamp} ${ew_text_table}
    DEPENDS ${ew_voice_depends}
    COMMENT "Voice lines (English and Russian)" VERBATIM)
list(APPEND ew_sound_outputs ${ew_voice_stamp})

add_custom_target(ew_sound_content ALL DEPENDS ${ew_sound_outputs})
