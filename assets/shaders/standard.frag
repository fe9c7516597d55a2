// Lit standard surface: base colour "_Color", glow "_EmissionColor" and
// shininess "_Glossiness", all three per instance (see mesh.vert).
void main() {
    SeeThrough(v_WorldPos);
    vec3 n = normalize(v_Normal);
    vec3 color = Lighting(v_Color.rgb, v_WorldPos, n, v_Surface.w) + v_Surface.rgb;
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), v_Color.a);
}
