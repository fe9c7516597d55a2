// The sky: ground colour below the horizon, the horizon colour, then up to
// the zenith colour, with a faint glow around the sun.
in vec2 v_Ndc;
out vec4 o_Color;

uniform mat4 u_InvViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_SunDir;
uniform vec3 u_SunColor;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyGround;

void main() {
    vec4 far = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_CameraPos);
    vec3 color = dir.y >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, pow(dir.y, 0.55))
                              : mix(u_SkyHorizon, u_SkyGround, pow(-dir.y, 0.35));
    color += u_SunColor * pow(max(dot(dir, -u_SunDir), 0.0), 48.0) * 0.25;
    o_Color = vec4(color, 1.0);
}
