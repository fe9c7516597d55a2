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

float SunShadow(vec3 worldPos, vec3 n) {
    if (u_ShadowOn == 0) return 1.0;
    vec4 p = u_ShadowMatrix * vec4(worldPos + n * 0.03, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float bias = 0.0015;
    vec2 texel = 1.0 / vec2(textureSize(u_ShadowMap, 0));
    // Five filtered taps (each compare is bilinear): soft-edged shadows at a
    // price a phone affords.
    vec2 o = texel * 1.2;
    float lit = texture(u_ShadowMap, vec3(c.xy, c.z - bias)) * 2.0;
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z - bias));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z - bias));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z - bias));
    lit += texture(u_ShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z - bias));
    return lit / 6.0;
}

vec3 Lighting(vec3 albedo, vec3 worldPos, vec3 n, float gloss) {
    vec3 v = normalize(u_CameraPos - worldPos);
    vec3 ambient = mix(u_AmbientBottom, u_AmbientTop, n.y * 0.5 + 0.5);
    vec3 color = albedo * ambient;
    vec3 l = -u_SunDir;
    // Wrapped diffuse: faces turned slightly away still catch some light.
    float diffuse = clamp((dot(n, l) + 0.2) / 1.2, 0.0, 1.0);
    float shadow = SunShadow(worldPos, n);
    vec3 h = normalize(l + v);
    float shine = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, gloss)) * gloss * 0.35;
    color += (albedo * diffuse + shine) * u_SunColor * shadow;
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
        color += (albedo * pd + ps) * u_PointColor[index] * attenuation;
    }
    return color;
}

vec3 Haze(vec3 color, vec3 worldPos) {
    float dist = length(worldPos - u_CameraPos);
    float f = smoothstep(u_FogRange.x, u_FogRange.y, dist) * 0.85;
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
