layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV;
#ifdef INSTANCED
layout(location = 5) in mat4 aInstance;
#endif
#ifdef SKINNED
layout(location = 9) in vec4 aBoneIndex;
layout(location = 10) in vec4 aBoneWeight;
// Per bone: the mesh at rest to the bone's current pose, in model space.
uniform mat4 uBones[32];
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat4 uNormalMat;
uniform mat4 uShadowMat;
uniform mat4 uProjector;
uniform vec4 uMainST;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowBias;
uniform vec2 uScreen;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec4 vShadow;
out vec4 vProj;
out vec4 vClip;
out float vEyeDist;
out vec3 vLight;
void main() {
#ifdef UI
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
#else
#ifdef INSTANCED
    // Turned about the upright and scaled evenly: the model's own 3x3 turns normals.
    mat4 model = aInstance;
    mat3 normalMat = mat3(aInstance);
#else
    mat4 model = uModel;
    mat3 normalMat = mat3(uNormalMat);
#endif
    vec4 local = vec4(aPosition, 1.0);
    vec3 localNormal = aNormal;
#ifdef SKINNED
    // Linear blend of up to four bones, weights normalised.
    float total = dot(aBoneWeight, vec4(1.0));
    mat4 skin = mat4(1.0);
    if (total > 0.0) {
        skin = (uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
                uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w) /
               total;
    }
    local = skin * local;
    localNormal = mat3(skin) * aNormal;
#endif
    vec4 world = model * local;
#ifdef SKYBOX
    world = vec4(aPosition, 1.0);
    vec4 clip = uViewProj * vec4(aPosition, 0.0);
    gl_Position = clip.xyww;
#else
    gl_Position = uViewProj * world;
#endif
    vWorld = world.xyz;
    vNormal = normalize(normalMat * localNormal);
    vColor = aColor;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vClip = gl_Position;
    vEyeDist = length((uView * world).xyz);
#ifdef SHADOWS
    vShadow = uShadowMat * vec4(world.xyz + vNormal * uShadowBias, 1.0);
#endif
#ifdef PROJECTOR
    vProj = uProjector * world;
#endif
#ifdef VERTEX_LIGHT
    vLight = uAmbient + uSunColor * max(dot(vNormal, uToSun), 0.0);
#endif
#endif
}
