// Unlit: "_Color" as it is, plus "_EmissionColor" (glowing orbs, markers),
// both per instance (see mesh.vert).
void main() {
    vec3 color = v_Color.rgb + v_Surface.rgb;
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), v_Color.a);
}
