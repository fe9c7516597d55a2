// Depth from the sun, for the shadow map (placement.glsl places the vertex).
layout(location = 0) in vec3 a_Position;

uniform mat4 u_ViewProj;

void main() { gl_Position = u_ViewProj * (ModelMatrix() * vec4(a_Position, 1.0)); }
