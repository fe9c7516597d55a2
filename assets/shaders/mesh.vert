// Every mesh shader's vertex stage: per-instance model matrix and "_Color".
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;  // locations 4..7
layout(location = 8) in vec4 a_InstanceColor;

uniform mat4 u_ViewProj;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Local;

void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = normalize(mat3(a_Model) * a_Normal);
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    v_Local = a_Position;
    gl_Position = u_ViewProj * world;
}
