// Every mesh shader's vertex stage: per-instance model matrix (or the part's
// bone in a merged model, see placement.glsl), "_Color" and the list of point
// lights that reach the instance; the surface ("_EmissionColor",
// "_Glossiness") per instance, or per vertex in merged meshes.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 8) in vec4 a_InstanceColor;
layout(location = 9) in uvec3 a_Lights;
layout(location = 10) in vec4 a_Surface;

uniform mat4 u_ViewProj;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Local;
flat out uvec3 v_Lights;
flat out vec4 v_Surface;

void main() {
    mat4 model = ModelMatrix();
    vec4 world = model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    // Normals turn with the inverse transpose, so a part squashed on one axis
    // still faces the right way. The cofactor matrix is that up to a factor
    // 1/det, which the normalize removes (its sign keeps mirrored parts right).
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float side = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    v_Normal = normalize(cofactor * a_Normal * side);
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    v_Local = a_Position;
    v_Lights = a_Lights;
    v_Surface = a_Surface;
    gl_Position = u_ViewProj * world;
}
