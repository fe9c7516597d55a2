# The models' organic meshes (tools/models/): the raccoon's fur parts,
# shapes blended smoothly and meshed by marching cubes, under
# generated/assets/models/meshes/. The script keeps them in .cache/models by
# a hash of its sources, so the other build trees of one test run (asan,
# web) copy them instead of meshing them again.
find_program(EW_MESH_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT EW_MESH_PYTHON)
    message(FATAL_ERROR "the models' meshes need /usr/bin/python3 with python3-numpy and python3-skimage (tools/deps.sh)")
endif()
set(EW_MESH_TOOLS ${PROJECT_SOURCE_DIR}/tools/models)
set(EW_MESH_DIR ${EW_GENERATED_ASSET_DIR}/models/meshes)
set(EW_MESH_OUTPUTS)
foreach(name torso head ear-left ear-right tail leg arm)
    list(APPEND EW_MESH_OUTPUTS ${EW_MESH_DIR}/raccoon-${name}.mesh)
endforeach()
add_custom_command(OUTPUT ${EW_MESH_OUTPUTS}
    COMMAND ${EW_MESH_PYTHON} ${EW_MESH_TOOLS}/make-meshes.py --out ${EW_MESH_DIR}
            --cache ${PROJECT_SOURCE_DIR}/.cache/models
    DEPENDS ${EW_MESH_TOOLS}/make-meshes.py ${EW_MESH_TOOLS}/sdf.py ${EW_MESH_TOOLS}/raccoon.py
    COMMENT "Meshing the raccoon's blended shapes"
    VERBATIM)
add_custom_target(ew_model_meshes ALL DEPENDS ${EW_MESH_OUTPUTS})
