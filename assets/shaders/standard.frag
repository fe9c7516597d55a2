// Lit standard surface: base colour "_Color" (per instance), glow
// "_EmissionColor", shininess "_Glossiness".
uniform vec4 _EmissionColor;
uniform float _Glossiness;

void main() {
    vec3 n = normalize(v_Normal);
    vec3 color = Lighting(v_Color.rgb, v_WorldPos, n, _Glossiness) + _EmissionColor.rgb;
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), v_Color.a);
}
