// Soft round glow, added onto what is behind.
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;

void main() {
    float d = length(v_UV - 0.5) * 2.0;
    float a = (1.0 - smoothstep(0.0, 1.0, d)) * v_Color.a;
    o_Color = vec4(v_Color.rgb * a, a);
}
