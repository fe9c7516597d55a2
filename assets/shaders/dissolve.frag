// Dissolve (teleports): "_Dissolve" 0 shows the whole surface, 1 none of it;
// the eaten border glows in "_EdgeColor".
uniform vec4 _EmissionColor;
uniform vec4 _EdgeColor;
uniform float _Dissolve;

void main() {
    float nz = Noise(v_Local * 6.0);
    if (nz < _Dissolve * 1.02) discard;
    vec3 n = normalize(v_Normal);
    vec3 color = Lighting(v_Color.rgb, v_WorldPos, n, 0.3) + _EmissionColor.rgb;
    float border = 1.0 - smoothstep(0.0, 0.08, nz - _Dissolve);
    color = mix(color, _EdgeColor.rgb * 1.6, border * step(0.001, _Dissolve));
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), v_Color.a);
}
