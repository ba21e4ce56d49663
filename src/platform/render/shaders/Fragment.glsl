in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec4 vShadow;
in vec4 vProj;
in vec4 vClip;
in float vEyeDist;
in vec3 vLight;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
// Point and spot lights: position and range; colour and the cosine of half a
// spot's cone (-2 for a point light); a spot's direction.
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec3 uLightDir[8];
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec4 uFogColor;
uniform vec4 uFogParams;
uniform sampler2D uReflectionTex;
uniform float uReflectionStrength;
uniform vec4 uSkyColor;
uniform vec4 uHorizonColor;
uniform vec4 uGroundColor;
uniform float uHasTex;
uniform float uIsFont;
out vec4 fragColor;
void main() {
#ifdef DEPTH_ONLY
    fragColor = vec4(1.0);
#elif defined(ERROR)
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
#elif defined(UI)
    vec4 t = texture(uMainTex, vUV);
    if (uIsFont > 0.5) t = vec4(1.0, 1.0, 1.0, t.a);
    fragColor = mix(vec4(1.0), t, uHasTex) * vColor;
#elif defined(SKYBOX)
    vec3 d = normalize(vWorld);
    if (uHasTex > 0.5) {
        vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        fragColor = texture(uMainTex, uv) * uColor;
    } else if (d.y >= 0.0) {
        fragColor = mix(uHorizonColor, uSkyColor, pow(d.y, 0.5));
    } else {
        fragColor = mix(uHorizonColor, uGroundColor, pow(-d.y, 0.5));
    }
#elif defined(PROJECTOR)
    vec3 p = vProj.xyz / vProj.w;
    if (vProj.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || p.z < -1.0 || p.z > 1.0) discard;
    fragColor = uColor * texture(uMainTex, p.xy * 0.5 + 0.5);
#else
    vec4 c = uColor;
#ifdef TINT
    c *= 2.0;
#endif
#ifdef FONT
    c.a *= texture(uMainTex, vUV).a;
#elif defined(TEXTURED)
    c *= texture(uMainTex, vUV);
#endif
#ifdef VERTEX_COLOR
    c *= vColor;
#endif
#ifdef LIT
#ifdef VERTEX_LIGHT
    c.rgb *= vLight;
#else
    float lambert = max(dot(normalize(vNormal), uToSun), 0.0);
    float lit = 1.0;
#ifdef SHADOWS
    vec3 s = vShadow.xyz / vShadow.w;
    // A surface turned away from the sun gets no sunlight to shadow.
    if (lambert > 0.0 && s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
        float sum = 0.0;
        for (int i = -1; i <= 1; i += 2)
            for (int j = -1; j <= 1; j += 2)
                sum += texture(uShadowMap, vec3(s.xy + vec2(float(i), float(j)) * 0.5 * uShadowTexel, s.z));
        lit = mix(1.0, sum * 0.25, uShadowStrength);
    }
#endif
    vec3 light = uAmbient + uSunColor * lambert * lit;
#ifdef LOCAL_LIGHTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d = length(toLight);
        float fade = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        vec3 l = toLight / max(d, 1e-4);
        float cone = 1.0;
        if (uLightColor[i].w > -1.5)
            cone = smoothstep(uLightColor[i].w, mix(uLightColor[i].w, 1.0, 0.25), dot(-l, uLightDir[i]));
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fade * fade * cone;
    }
#endif
    c.rgb *= light;
#endif
#endif
#ifdef REFLECTION
    vec2 screenUV = vClip.xy / vClip.w * 0.5 + 0.5;
#ifdef WET
    c = wetSurface(c, texture(uReflectionTex, screenUV).rgb, vWorld, vNormal, uReflectionStrength);
#else
    c.rgb = mix(c.rgb, texture(uReflectionTex, screenUV).rgb, uReflectionStrength);
#endif
#endif
#ifdef FOG
    float f = 1.0;
    if (uFogParams.x < 1.5) f = (uFogParams.w - vEyeDist) / max(uFogParams.w - uFogParams.z, 1e-4);
    else if (uFogParams.x < 2.5) f = exp(-uFogParams.y * vEyeDist);
    else f = exp(-(uFogParams.y * vEyeDist) * (uFogParams.y * vEyeDist));
    c.rgb = mix(uFogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColor = c;
#endif
}
