// Particles: each quad corner carries its offset in the normal; the quad is
// turned to face the camera here.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 8) in vec4 a_InstanceColor;

uniform mat4 u_ViewProj;
uniform mat4 u_View;

out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec3 right = vec3(u_View[0][0], u_View[1][0], u_View[2][0]);
    vec3 up = vec3(u_View[0][1], u_View[1][1], u_View[2][1]);
    vec3 world = a_Position + right * a_Normal.x + up * a_Normal.y;
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
