// Ghost cell, single-part look. "_FresnelColor1" is the colour set the cell
// answers to now (the upper half), "_FresnelColor2" the trap set (the lower
// half). "_Dissitive" 1 is solid; 0.4 is a ghost: a faint glass body with a
// glowing frame. In between, a noisy front sweeps across the faces.
// "_FreshnelPower" 0 tints the whole cube; larger values (20) narrow the
// glow to a rim.
uniform vec4 _FresnelColor1;
uniform vec4 _FresnelColor2;
uniform float _FreshnelPower;
uniform float _Dissitive;

void main() {
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPos - v_WorldPos);
    float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float fresnel = _FreshnelPower <= 0.001 ? 1.0 : pow(max(rim, 1e-4), _FreshnelPower);
    vec3 look = mix(_FresnelColor2.rgb, _FresnelColor1.rgb, smoothstep(-0.15, 0.15, v_Local.y));
    float solid = clamp((_Dissitive - 0.4) / 0.6, 0.0, 1.0);
    float nz = Noise(v_Local * 5.0 + vec3(0.0, u_Time * 0.4, 0.0));
    float filled = step(nz, solid * 1.02);
    float front = 1.0 - smoothstep(0.0, 0.06, abs(nz - solid));
    float frame = 1.0 - smoothstep(0.03, 0.08, EdgeDistance(v_UV));

    vec3 lit = Lighting(look, v_WorldPos, n, 0.4);
    vec3 glass = look * (0.55 + 0.45 * fresnel) + look * frame * 0.9;
    vec3 color = mix(glass, lit + look * fresnel * 0.25, filled);
    color += look * front * (1.0 - solid) * 1.5;
    float alpha = mix(0.28 + 0.2 * rim + frame * 0.6, 1.0, filled);
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), clamp(alpha, 0.0, 1.0) * v_Color.a);
}
