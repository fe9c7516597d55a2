// Depth from the sun, for the shadow map.
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 a_Model;

uniform mat4 u_ViewProj;

void main() { gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0)); }
