// The wet road: put before Fragment.glsl in programs with WET (REFLECTION too).
// Wet asphalt darkens and mirrors the reflection texture, the more so at
// grazing angles (Schlick's fresnel with water's 2 % at normal incidence);
// with uWetness under 1 only puddles are wet, from value noise over the
// ground plane with features of about uPuddleScale metres.
#ifdef WET
uniform mat4 uView;
uniform float uWetness;
uniform float uPuddleScale;
float wetHash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float wetNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(wetHash(i), wetHash(i + vec2(1.0, 0.0)), u.x),
               mix(wetHash(i + vec2(0.0, 1.0)), wetHash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float wetMask(vec3 world) {
    if (uWetness >= 0.999) return 1.0;
    vec2 p = world.xz / max(uPuddleScale, 0.01);
    float n = wetNoise(p) * 0.65 + wetNoise(p * 2.7 + 13.0) * 0.35;
    float edge = 1.0 - uWetness;
    return smoothstep(edge - 0.05, edge + 0.05, n);
}
vec4 wetSurface(vec4 dry, vec3 reflection, vec3 world, vec3 normal, float strength) {
    vec3 eye = -(transpose(mat3(uView)) * uView[3].xyz);
    vec3 toEye = normalize(eye - world);
    float cosTheta = clamp(dot(normalize(normal), toEye), 0.0, 1.0);
    float fresnel = 0.02 + 0.98 * pow(1.0 - cosTheta, 5.0);
    float wet = wetMask(world);
    float k = clamp(mix(strength, 1.0, fresnel), 0.0, 1.0);
    vec3 darkened = dry.rgb * 0.55;
    return vec4(mix(darkened, reflection, k), dry.a * wet);
}
#endif
