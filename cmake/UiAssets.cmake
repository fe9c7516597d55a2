# The interface's generated assets (see tools/ui/): the fonts cut down to the
# characters of the game's texts, and the sprite atlas rasterised from the
# SVG sources at two densities. Both scripts keep their results in
# .cache/ui by a hash of their inputs, so the other build trees of one test
# run (asan, web) copy them instead of making them again.

find_program(EW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT EW_SYSTEM_PYTHON)
    message(FATAL_ERROR "the interface's assets need /usr/bin/python3 with python3-fonttools (tools/deps.sh)")
endif()
set(EW_UI_CACHE ${PROJECT_SOURCE_DIR}/.cache/ui)

# The texts whose characters the fonts keep: the samples, and the text table
# once it exists (a glob, checked at every build, so its arrival is seen).
file(GLOB EW_TEXT_TABLE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/text/localization.txt)
set(EW_FONT_TEXTS ${PROJECT_SOURCE_DIR}/assets/ui/sample-texts.txt ${EW_TEXT_TABLE})
set(EW_FONT_DIR ${EW_GENERATED_ASSET_DIR}/fonts)
set(EW_FONT_OUTPUTS ${EW_FONT_DIR}/Rounded.ttf ${EW_FONT_DIR}/CJK.ttf ${EW_FONT_DIR}/Japanese.ttf
    ${EW_FONT_DIR}/Korean.ttf ${EW_FONT_DIR}/sizes.txt)
add_custom_command(OUTPUT ${EW_FONT_OUTPUTS}
    COMMAND ${EW_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/ui/make-fonts.py --out ${EW_FONT_DIR}
            --cache ${EW_UI_CACHE}/fonts ${EW_FONT_TEXTS}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ui/make-fonts.py ${EW_FONT_TEXTS}
    COMMENT "Cutting the interface's fonts down to the texts' characters"
    VERBATIM)

file(GLOB_RECURSE EW_UI_SVGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/ui/*.svg)
set(EW_ATLAS_DIR ${EW_GENERATED_ASSET_DIR}/ui)
set(EW_ATLAS_OUTPUTS ${EW_ATLAS_DIR}/ui@1x.png ${EW_ATLAS_DIR}/ui@2x.png ${EW_ATLAS_DIR}/ui.atlas)
add_custom_command(OUTPUT ${EW_ATLAS_OUTPUTS}
    COMMAND ${EW_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py
            --manifest ${PROJECT_SOURCE_DIR}/assets/ui/atlas.txt --out ${EW_ATLAS_DIR} --cache ${EW_UI_CACHE}/atlas
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py ${PROJECT_SOURCE_DIR}/assets/ui/atlas.txt ${EW_UI_SVGS}
    COMMENT "Packing the interface's sprites into atlases at 1x and 2x"
    VERBATIM)

# The training cards' pictures, too big for the atlas: one PNG each, loaded
# when its card opens (ui/training/training-1-3.png).
file(GLOB EW_TRAINING_SVGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/ui/training/training-*.svg)
set(EW_PICTURE_OUTPUTS)
foreach(svg ${EW_TRAINING_SVGS})
    get_filename_component(stem ${svg} NAME_WE)
    list(APPEND EW_PICTURE_OUTPUTS ${EW_ATLAS_DIR}/training/${stem}.png)
endforeach()
add_custom_command(OUTPUT ${EW_PICTURE_OUTPUTS}
    COMMAND ${EW_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/ui/render-pictures.py
            --out ${EW_ATLAS_DIR}/training --cache ${EW_UI_CACHE}/pictures ${EW_TRAINING_SVGS}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ui/render-pictures.py ${EW_TRAINING_SVGS}
    COMMENT "Rasterising the training cards' pictures"
    VERBATIM)

# The dialog panel's own atlas: the speakers' portraits and the panel's marks
# (loaded when the panel is, so the other screens do not carry it).
file(GLOB_RECURSE EW_DIALOG_SVGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/ui/dialog/*.svg)
set(EW_DIALOG_ATLAS_OUTPUTS ${EW_ATLAS_DIR}/dialog@1x.png ${EW_ATLAS_DIR}/dialog@2x.png ${EW_ATLAS_DIR}/dialog.atlas)
add_custom_command(OUTPUT ${EW_DIALOG_ATLAS_OUTPUTS}
    COMMAND ${EW_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py --name dialog
            --manifest ${PROJECT_SOURCE_DIR}/assets/ui/dialog/atlas.txt --out ${EW_ATLAS_DIR} --cache ${EW_UI_CACHE}/atlas
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py ${PROJECT_SOURCE_DIR}/assets/ui/dialog/atlas.txt ${EW_DIALOG_SVGS}
    COMMENT "Packing the dialog panel's portraits into atlases at 1x and 2x"
    VERBATIM)

# The gallery's own atlas: the 22 archive pictures (loaded with the gallery).
file(GLOB EW_GALLERY_SVGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/ui/archive/*.svg)
set(EW_GALLERY_ATLAS_OUTPUTS ${EW_ATLAS_DIR}/gallery@1x.png ${EW_ATLAS_DIR}/gallery@2x.png ${EW_ATLAS_DIR}/gallery.atlas)
add_custom_command(OUTPUT ${EW_GALLERY_ATLAS_OUTPUTS}
    COMMAND ${EW_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py --name gallery
            --manifest ${PROJECT_SOURCE_DIR}/assets/ui/archive/atlas.txt --out ${EW_ATLAS_DIR} --cache ${EW_UI_CACHE}/atlas
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ui/pack-atlas.py ${PROJECT_SOURCE_DIR}/assets/ui/archive/atlas.txt ${EW_GALLERY_SVGS}
    COMMENT "Packing the gallery's archive pictures into atlases at 1x and 2x"
    VERBATIM)

add_custom_target(ew_ui_assets ALL DEPENDS ${EW_FONT_OUTPUTS} ${EW_ATLAS_OUTPUTS} ${EW_PICTURE_OUTPUTS}
    ${EW_DIALOG_ATLAS_OUTPUTS} ${EW_GALLERY_ATLAS_OUTPUTS})
set(EW_UI_ASSET_FILES ${EW_FONT_OUTPUTS} ${EW_ATLAS_OUTPUTS} ${EW_PICTURE_OUTPUTS} ${EW_DIALOG_ATLAS_OUTPUTS}
    ${EW_GALLERY_ATLAS_OUTPUTS})
