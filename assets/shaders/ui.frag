// Sprites are their texture times the tint; glyphs are signed distance
// fields: the edge sits at v_Sdf.x, v_Sdf.y wide on either side is one
// screen pixel of antialiasing. An outline is the same glyph with a lower edge.
in vec2 v_Uv;
in vec4 v_Color;
in vec2 v_Sdf;
uniform sampler2D u_Texture;
out vec4 o_Color;

void main() {
    vec4 texel = texture(u_Texture, v_Uv);
    if (v_Sdf.x < 0.0) {
        o_Color = texel * v_Color;
    } else {
        float coverage = smoothstep(v_Sdf.x - v_Sdf.y, v_Sdf.x + v_Sdf.y, texel.r);
        o_Color = vec4(v_Color.rgb, v_Color.a * coverage);
    }
}
