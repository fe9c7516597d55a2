# Writes OUT (a .cpp) with the text of every file in SHADER_DIR, for
# ew::ShaderSource (ShaderSources.h). Run at configure time; each shader file
# is a configure dependency, so editing one rebuilds the table.
function(ew_embed_shaders SHADER_DIR OUT)
    file(GLOB shaders CONFIGURE_DEPENDS ${SHADER_DIR}/*.glsl ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
    list(SORT shaders)
    set(body "// Generated from assets/shaders by engine/render/gl/EmbedShaders.cmake.\n")
    string(APPEND body "#include \"engine/render/gl/ShaderSources.h\"\n#include <cstring>\nnamespace ew {\nnamespace {\nstruct Entry { const char* name; const char* text; };\nconst Entry kShaders[] = {\n")
    foreach(shader ${shaders})
        get_filename_component(name ${shader} NAME)
        file(READ ${shader} text)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shader})
        string(APPEND body "    {\"${name}\", R\"ew_shader(${text})ew_shader\"},\n")
    endforeach()
    string(APPEND body "};\n}  // namespace\nconst char* ShaderSource(const char* fileName) {\n    for (const Entry& e : kShaders)\n        if (std::strcmp(e.name, fileName) == 0) return e.text;\n    return nullptr;\n}\n}  // namespace ew\n")
    file(CONFIGURE OUTPUT ${OUT} CONTENT "${body}" @ONLY)
endfunction()
