// The interface: quads in screen pixels (origin bottom-left), drawn over the scene.
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_Sdf;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
out vec2 v_Sdf;

void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_Sdf = a_Sdf;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
