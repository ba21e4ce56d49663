#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

// What the drawing backend does for a material. The built-in shaders are
// combinations of these switches over one shader program family.
struct ShaderFeatures {
    bool lit = false;          // sun and ambient light, shadows received
    bool texture = true;       // samples _MainTex
    bool vertexColor = false;  // multiplies by the vertex colour
    bool fog = false;
    bool alphaBlend = false;  // src alpha, one minus src alpha
    bool additive = false;    // src alpha, one
    bool multiply = false;    // dst colour, zero (projector shadows)
    bool depthWrite = true;
    bool cull = true;         // back faces culled
    bool reflection = false;  // mixes _ReflectionTex in screen space
    // With `reflection`: a wet surface over the road (shaders/WetSurface.glsl):
    // the reflection blended by wetness (_Wetness 1 all over, less: puddles of
    // _PuddleScale metres) and a fresnel term; alpha is the wetness.
    bool wet = false;
    bool font = false;       // _MainTex alpha is glyph coverage
    bool tintColor = false;  // colour property is _TintColor (particles)
    bool projector = false;  // UVs from the projector's matrix
    bool skybox = false;
    bool error = false;          // the visible error colour
    float polygonOffset = 0.0f;  // pulls decals and tyre marks towards the camera
    int renderQueue = 2000;      // 2000 geometry, 2450 alpha test, 3000 transparent
};

// A shader found by name. The names are fixed: "Standard" (lit, fog,
// shadows), "Standard/VertexColor" (the same × vertex colour), "Diffuse", "Unlit/Color",
// "Unlit/Texture", "Unlit/Transparent", "Transparent/Diffuse", "Transparent/VertexColorAlpha" (tyre
// marks: texture × colour, alpha × vertex alpha), "Particles/Alpha Blended", "Particles/Additive",
// "Reflective/Planar" (mixes "_ReflectionTex"),
// "Reflective/WetRoad" (a wet layer over the road that mirrors "_ReflectionTex"),
// "Projector/Light", "Projector/Multiply", "Skybox/Gradient" (or a panorama when it has a texture),
// "GUI/Text Shader" (3D text), "UI/Default", "UI/Text" and "Hidden/InternalErrorShader".
class Shader : public Object {
public:
    Shader(std::string name, ShaderFeatures features, std::vector<std::string> properties);

    // The shader of that name. An unknown name logs once and gives the error
    // shader, which draws in plain magenta, so a wrong name is seen, never a crash.
    static Shader* Find(std::string_view name);
    // True for the names above.
    static bool Exists(std::string_view name);
    static Shader* errorShader();
    static std::vector<std::string> Names();

    const std::string& name() const { return name_; }
    const ShaderFeatures& features() const { return features_; }
    int renderQueue() const { return features_.renderQueue; }
    bool isSupported() const { return true; }
    // Texture, colour and float properties the shader reads ("_MainTex",
    // "_Color", "_ReflectionTex", ...).
    bool HasProperty(std::string_view property) const;

private:
    std::string name_;
    ShaderFeatures features_;
    std::vector<std::string> properties_;
};

}
