// Shared by the lit shaders: the sun with its shadow map, a hemisphere
// ambient that follows the sky, up to 16 point lights (the lantern and the
// orbs; each instance lists those that reach it, see mesh.vert), a haze
// toward the horizon colour and a soft tone curve, so bright pools of
// lantern light roll off gently instead of clipping.

uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;  // the way the sunlight travels
uniform vec3 u_SunColor;
uniform vec3 u_AmbientTop;
uniform vec3 u_AmbientBottom;
uniform vec4 u_PointPosRange[16];  // xyz position, w range
uniform vec3 u_PointColor[16];
uniform int u_ShadowOn;
uniform highp sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;  // start, end distance
uniform float u_Time;
uniform vec4 u_SeeThrough;  // a point kept in sight (the raccoon) and its radius; w 0: off

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

// Smooth value noise in 0..1: drives dissolves and the ghosts' shimmer.
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i + vec3(0, 0, 0)), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}

// One comparison of the shadow map: 1 lit, 0 in shadow. The map is sampled
// with NEAREST filtering (portable on every GLES 3.0 / WebGL2 device), so the
// softening is done here.
float ShadowTap(vec2 uv, float depth) {
    return texture(u_ShadowMap, vec3(uv, depth));
}

// Four texels around a point, weighted by where the point falls between
// their centres: the bilinear comparison some GPUs do in hardware, written
// out so every device gives the same soft edge.
float ShadowBilinear(vec2 uv, float depth, vec2 size) {
    vec2 st = uv * size - 0.5;
    vec2 f = fract(st);
    vec2 base = (floor(st) + 0.5) / size;
    vec2 t = 1.0 / size;
    float a = ShadowTap(base, depth);
    float b = ShadowTap(base + vec2(t.x, 0.0), depth);
    float c = ShadowTap(base + vec2(0.0, t.y), depth);
    float d = ShadowTap(base + t, depth);
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

float SunShadow(vec3 worldPos, vec3 n) {
    if (u_ShadowOn == 0) return 1.0;
    vec4 p = u_ShadowMatrix * vec4(worldPos + n * 0.03, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float depth = c.z - 0.0015;
    vec2 size = vec2(textureSize(u_ShadowMap, 0));
    // Two bilinear lookups a texel apart along the diagonal: soft-edged
    // shadows for eight taps, a price a phone affords.
    vec2 o = 0.6 / size;
    float lit = ShadowBilinear(c.xy + o, depth, size) + ShadowBilinear(c.xy - o, depth, size);
    return lit * 0.5;
}

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
// How much of the lantern's and the orbs' hue their pools of light keep on
// the ground: enough to show the lantern's colour around the raccoon, not
// so much that a stone slab turns pink or a coloured cell changes hue.
const float kPointLightHue = 0.5;

vec3 Lighting(vec3 albedo, vec3 worldPos, vec3 n, float gloss) {
    vec3 v = normalize(u_CameraPos - worldPos);
    vec3 ambient = mix(u_AmbientBottom, u_AmbientTop, n.y * 0.5 + 0.5);
    // The sky's brightness with only a hint of its hue: a face in shade
    // keeps its material's colour instead of going the sky's navy.
    ambient = mix(vec3(dot(ambient, kLuma)), ambient, 0.4);
    vec3 color = albedo * ambient;
    vec3 l = -u_SunDir;
    // Wrapped diffuse: faces turned slightly away still catch some light.
    float diffuse = clamp((dot(n, l) + 0.2) / 1.2, 0.0, 1.0);
    float shadow = SunShadow(worldPos, n);
    vec3 h = normalize(l + v);
    float shine = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, gloss)) * gloss * 0.35;
    color += (albedo * diffuse + shine) * u_SunColor * shadow;
    // Light bounced back from the world around: faces turned from the sun
    // (the ones a camera turn shows) still read in their own colour.
    vec3 away = vec3(u_SunDir.x, 0.0, u_SunDir.z);
    float bounce = clamp(dot(n, away / max(length(away), 1e-4)), 0.0, 1.0) * 0.3 + 0.06;
    color += albedo * u_SunColor * bounce;
    // Only the lights listed for this instance: a whole triangle shares the
    // list, so the loop is as long as the lights that can reach it.
    for (uint i = 0u; i < v_Lights.x; ++i) {
        uint word = i < 8u ? v_Lights.y : v_Lights.z;
        int index = int((word >> ((i & 7u) * 4u)) & 15u);
        vec3 d = u_PointPosRange[index].xyz - worldPos;
        float dist = length(d);
        float range = u_PointPosRange[index].w;
        float k = clamp(1.0 - (dist * dist) / (range * range), 0.0, 1.0);
        // Out of reach it would add exactly nothing (merged meshes list
        // every light near any of their parts).
        if (k <= 0.0) continue;
        float attenuation = k * k / (1.0 + dist * 0.6);
        vec3 pl = d / max(dist, 1e-4);
        float pd = clamp(dot(n, pl) * 0.8 + 0.2, 0.0, 1.0);
        vec3 ph = normalize(pl + v);
        float ps = pow(max(dot(n, ph), 0.0), mix(8.0, 64.0, gloss)) * gloss * 0.5;
        vec3 pc = u_PointColor[index];
        pc = mix(vec3(dot(pc, kLuma)), pc, kPointLightHue);
        color += (albedo * pd + ps) * pc * attenuation;
    }
    return color;
}

vec3 Haze(vec3 color, vec3 worldPos) {
    float dist = length(worldPos - u_CameraPos);
    // Most of the way by the fog's end; beyond it the far scenery (hills,
    // the ground's edge) melts wholly into the horizon, so no hard line
    // divides the land from the sky.
    float f = smoothstep(u_FogRange.x, u_FogRange.y, dist) * 0.85 +
              smoothstep(u_FogRange.y, u_FogRange.y * 2.0, dist) * 0.15;
    return mix(color, u_FogColor, f);
}

vec3 ToneMap(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + over / (1.0 + over * 5.0);
}

// 0 on a face's border, 0.5 in its middle (boxes map each face to 0..1).
float EdgeDistance(vec2 uv) {
    return min(min(uv.x, 1.0 - uv.x), min(uv.y, 1.0 - uv.y));
}

// Keeps the raccoon in sight: a surface between the camera and the point
// u_SeeThrough names, inside the cone from the camera to the point's
// radius and above the point's feet, is thinned to a fine dither (three
// pixels in four dropped), so the raccoon shows through a raised block in
// front of it while the block's shape still reads. The floor it stands on
// is never thinned.
void SeeThrough(vec3 worldPos) {
    if (u_SeeThrough.w <= 0.0) return;
    vec3 toFocus = u_SeeThrough.xyz - u_CameraPos;
    float focusDist = length(toFocus);
    vec3 axis = toFocus / max(focusDist, 1e-4);
    vec3 toPoint = worldPos - u_CameraPos;
    float along = dot(toPoint, axis);
    if (along <= 0.0 || along > focusDist - u_SeeThrough.w * 1.1) return;
    if (worldPos.y < u_SeeThrough.y - u_SeeThrough.w * 0.55) return;
    float off = length(toPoint - axis * along) * focusDist / along;
    float inside = 1.0 - smoothstep(u_SeeThrough.w * 0.75, u_SeeThrough.w, off);
    if (inside <= 0.0) return;
    vec2 cell = mod(floor(gl_FragCoord.xy), 2.0);
    float keep = cell.x * cell.y;  // one pixel in four stays
    if (keep < 0.5 && inside > 0.5) discard;
}
