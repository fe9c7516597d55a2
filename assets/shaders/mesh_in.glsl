in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Local;
flat in uvec3 v_Lights;  // the instance's point lights: count, then 4-bit indices
flat in vec4 v_Surface;  // "_EmissionColor" in xyz, "_Glossiness" in w (Standard, Unlit)
out vec4 o_Color;
