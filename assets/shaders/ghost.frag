// Ghost cell, single-part look. "_FresnelColor1" is the colour set the cell
// answers to now (the upper half), "_FresnelColor2" the trap set (the lower
// half). "_Dissitive" 1 is solid; 0.4 is a ghost: a faint glass body with a
// glowing frame. In between, a noisy front sweeps across the faces.
// "_FreshnelPower" 0 tints the whole cube; larger values (20) narrow the
// glow to a rim.
//
// The faces also tell what the cell answers to (GhostCellGlyphs): a glyph
// per accepted colour ("_Accept0".."_Accept3"), each shape its own colour's,
// so the colours read even without telling them apart; a trap cell
// ("_Trap" 1) shows its other set ("_Other0".."_Other3") on the lower half of
// its sides, a striped border on top and a zigzag seam between the halves.
// The body is lit by the brightness of the light only, so a coloured lantern
// never shifts the cell's own hue.
uniform vec4 _FresnelColor1;
uniform vec4 _FresnelColor2;
uniform float _FreshnelPower;
uniform float _Dissitive;
uniform vec4 _Accept0;
uniform vec4 _Accept1;
uniform vec4 _Accept2;
uniform vec4 _Accept3;
uniform vec4 _Other0;
uniform vec4 _Other1;
uniform vec4 _Other2;
uniform vec4 _Other3;
uniform float _Trap;

bool Present(vec4 c) {
    return c.a > 0.5 && c.r + c.g + c.b > 0.1;
}

// Signed distance (glyph units, the shape about 0.8 across) of the glyph
// that stands for colour c: one shape per primary and per mix.
float GlyphSdf(vec2 p, vec3 c) {
    bool r = c.r > 0.5, g = c.g > 0.5, b = c.b > 0.5;
    if (r && g && b) return abs(length(p) - 0.62) - 0.16;  // white: a ring
    if (r && g) return (abs(p.x) + abs(p.y) - 0.9) * 0.7071;  // yellow: a diamond
    if (g && b) {  // cyan: a cross
        vec2 q = abs(p);
        return min(max(q.x - 0.85, q.y - 0.27), max(q.x - 0.27, q.y - 0.85));
    }
    if (r && b) {  // magenta: a hexagon
        vec2 q = abs(p);
        return max(q.x * 0.866 + q.y * 0.5, q.y) - 0.72;
    }
    if (g) {  // green: a triangle pointing up
        vec2 q = vec2(abs(p.x), p.y + 0.25);
        return max(q.x * 0.866 + q.y * 0.5 - 0.55, -q.y - 0.2);
    }
    if (b) {  // blue: a square
        vec2 q = abs(p) - vec2(0.62);
        return max(q.x, q.y);
    }
    return length(p) - 0.72;  // red: a disc
}

// Where glyph i of n sits on a face (coordinates -1..1) and its size.
vec3 GlyphSlot(int i, int n) {
    if (n <= 1) return vec3(0.0, 0.0, 0.46);
    if (n == 2) return vec3(i == 0 ? -0.43 : 0.43, 0.0, 0.36);
    if (n == 3) {
        if (i == 2) return vec3(0.0, 0.42, 0.31);
        return vec3(i == 0 ? -0.44 : 0.44, -0.34, 0.31);
    }
    return vec3(i % 2 == 0 ? -0.42 : 0.42, i < 2 ? 0.42 : -0.42, 0.31);
}

// Glyph slot i of n in a row across a half face (the trap cell's sides).
vec3 RowSlot(int i, int n, float y) {
    float step = 0.5;
    float x = (float(i) - float(n - 1) * 0.5) * step;
    return vec3(x, y, n > 3 ? 0.2 : 0.23);
}

vec4 SetColor(int i, bool other) {
    if (other) return i == 0 ? _Other0 : i == 1 ? _Other1 : i == 2 ? _Other2 : _Other3;
    return i == 0 ? _Accept0 : i == 1 ? _Accept1 : i == 2 ? _Accept2 : _Accept3;
}

int SetCount(bool other) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (Present(SetColor(i, other))) n = i + 1;
    }
    return n;
}

// The nearest glyph at face point p: its distance (in face units) in x and
// its colour in yzw.
vec4 NearestGlyph(vec2 p, bool other, bool row, float rowY) {
    int n = SetCount(other);
    vec4 best = vec4(1e3, 0.0, 0.0, 0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= n) break;
        vec4 c = SetColor(i, other);
        if (!Present(c)) continue;
        vec3 slot = row ? RowSlot(i, n, rowY) : GlyphSlot(i, n);
        float d = GlyphSdf((p - slot.xy) / slot.z, c.rgb) * slot.z;
        if (d < best.x) best = vec4(d, c.rgb);
    }
    return best;
}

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

    // Which face this is (the cube is centred on its part) and where on it:
    // the top face's plane, or a side's across and up.
    vec3 a = abs(v_Local);
    bool top = a.y >= a.x && a.y >= a.z;
    vec2 face = top ? v_Local.xz : (a.x >= a.z ? vec2(v_Local.z * sign(v_Local.x), v_Local.y)
                                               : vec2(-v_Local.x * sign(v_Local.z), v_Local.y));
    face *= 2.04;  // -1..1 across the face

    // A cut gem rather than plastic: facets of value noise shade the body,
    // the bevels catch a highlight and a darker core shows through the glass.
    float facets = Noise(floor(v_Local * 7.0 + 0.5) * 1.7) * 0.22 + Noise(v_Local * 16.0) * 0.08;
    float bevel = 1.0 - smoothstep(0.02, 0.1, EdgeDistance(v_UV));
    vec3 light = Lighting(vec3(1.0), v_WorldPos, n, 0.75);
    float brightness = dot(light, vec3(0.2126, 0.7152, 0.0722));
    vec3 body = look * (0.82 + facets) * brightness + look * fresnel * 0.2 + vec3(bevel * 0.12 * brightness);

    vec3 glass = look * (0.55 + 0.45 * fresnel) + look * frame * 0.9;
    vec3 color = mix(glass, body, filled);
    color += look * front * (1.0 - solid) * 1.5;
    float alpha = mix(0.28 + 0.2 * rim + frame * 0.6, 1.0, filled);

    if (a.y < 0.45 || v_Local.y > 0.0) {  // never on the bottom face
        bool trap = _Trap > 0.5;
        vec4 glyph;
        if (top || !trap) {
            glyph = NearestGlyph(face, false, false, 0.0);
        } else {
            bool lower = face.y < 0.0;
            glyph = NearestGlyph(face, lower, true, lower ? -0.5 : 0.5);
        }
        float aa = max(fwidth(glyph.x), 1e-3);
        float inside = 1.0 - smoothstep(-aa, aa, glyph.x);
        float outline = 1.0 - smoothstep(0.07 - aa, 0.07 + aa, glyph.x);
        // Glyphs glow in their colour on a dark outline, readable on any
        // cell, solid or ghost, under any lantern.
        vec3 ink = mix(glyph.yzw, vec3(1.0), 0.12) * (0.85 + 0.25 * brightness);
        color = mix(color, vec3(0.06, 0.05, 0.06), outline * 0.85);
        color = mix(color, ink, inside);
        alpha = max(alpha, outline * 0.92);

        if (trap) {
            // The swap marks: stripes round the top face's border and a
            // zigzag seam across the sides, in the two sets' colours.
            vec3 otherLook = _FresnelColor2.rgb;
            if (top) {
                float border = 1.0 - smoothstep(0.8, 0.84, max(abs(face.x), abs(face.y)));
                float band = (1.0 - border) * (1.0 - smoothstep(0.95, 0.99, max(abs(face.x), abs(face.y))));
                // Stripes of the two sets' colours with dark gaps between.
                float stripe = fract((face.x + face.y) * 2.5);
                vec3 stripeColor = stripe < 0.33 ? _FresnelColor1.rgb * 1.25
                                 : stripe < 0.5 ? vec3(0.07, 0.06, 0.06)
                                 : stripe < 0.83 ? otherLook * 1.25 : vec3(0.07, 0.06, 0.06);
                color = mix(color, stripeColor, band);
                alpha = max(alpha, band * 0.95);
            } else {
                float zig = abs(fract(face.x * 2.5) - 0.5) * 0.28 - 0.07;
                float seam = 1.0 - smoothstep(0.05, 0.09, abs(face.y - zig));
                color = mix(color, vec3(0.95, 0.92, 0.86), seam);
                alpha = max(alpha, seam);
            }
        }
    }
    o_Color = vec4(ToneMap(Haze(color, v_WorldPos)), clamp(alpha, 0.0, 1.0) * v_Color.a);
}
