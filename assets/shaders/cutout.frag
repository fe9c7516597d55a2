// Ghost cell, two-part look: a cut-out surface in "_BaseColor" with glow
// "_EmissionColor". "_Cutoff" 0.7 shows the whole face; toward 0.775 the face
// opens from the middle until only a glowing frame is left (the ghost).
uniform vec4 _BaseColor;
uniform vec4 _EmissionColor;
uniform float _Cutoff;

void main() {
    float t = clamp((_Cutoff - 0.7) / 0.075, 0.0, 1.0);
    float edge = EdgeDistance(v_UV) + (Noise(v_Local * 7.0) - 0.5) * 0.08;
    float keep = mix(0.7, 0.1, t);
    if (edge > keep) discard;
    vec3 n = normalize(v_Normal);
    vec3 base = _BaseColor.rgb * v_Color.rgb;
    // Lit by the light's brightness alone: a coloured lantern never shifts
    // the hue a cell (or a firefly) stands for.
    float brightness = dot(Lighting(vec3(1.0), v_WorldPos, n, 0.3), kLuma);
    vec3 color = base * brightness + _EmissionColor.rgb * (1.0 + t * 2.0);
    // The cut's border glows, so an opening cell reads at a glance.
    color += _BaseColor.rgb * (1.0 - smoothstep(0.0, 0.04, keep - edge)) * t;
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), 1.0);
}
