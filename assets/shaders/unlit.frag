// Unlit: "_Color" as it is, plus "_EmissionColor" (glowing orbs, markers).
uniform vec4 _EmissionColor;

void main() {
    vec3 color = v_Color.rgb + _EmissionColor.rgb;
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), v_Color.a);
}
