/*
 * Holds a fixed table of named shaders, each a set of feature flags plus property names, and
 * answers lookups from it. The table is filled on first use and gains no shaders afterwards, so
 * the pointers handed out stay valid while the program runs and callers must not delete them. Many
 * entries start as a copy of an earlier feature set with a few flags changed, so the order of
 * statements in the constructor matters: a flag set before a copy carries over, one set after it
 * does not.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/core/Debug.h"

namespace engine {

namespace {

// `f` drawn over what lies behind it: alpha blended, no depth writes, in the
// given queue (3000 transparent, 2500 the tyre marks on the road).
ShaderFeatures Blended(ShaderFeatures f, int renderQueue = 3000) {
    // `f` is a copy, so the caller's features stay opaque and can be reused for other entries.
    f.alphaBlend = true;
    f.depthWrite = false;
    f.renderQueue = renderQueue;
    return f;
}

struct Library {
    // std::less<> lets find() and count() take a string_view without building a std::string.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    // Names already logged as not found.
    std::set<std::string, std::less<>> reported;
    Shader* error = nullptr;

    Library() {
        auto add = [this](const char* name, ShaderFeatures f, std::vector<std::string> props) {
            auto shader = std::make_unique<Shader>(name, f, std::move(props));
            Shader* raw = shader.get();
            // Names must be unique: for a repeated one emplace keeps the first shader, and the new
            // one would be destroyed while `raw` still pointed at it. Moving the unique_ptr does
            // not move the shader, so `raw` stays good after an insertion.
            shaders.emplace(name, std::move(shader));
            return raw;
        };
        const std::vector<std::string> lit = {"_MainTex", "_Color"};
        ShaderFeatures standard;
        standard.lit = true;
        standard.fog = true;
        add("Standard", standard, lit);
        add("Diffuse", standard, lit);
        // Generated scenery (road, verges, barriers) carries its paint in the
        // vertex colours and a grey detail texture for the grain.
        ShaderFeatures painted = standard;
        painted.vertexColor = true;
        add("Standard/VertexColor", painted, lit);

        ShaderFeatures unlitColor;
        unlitColor.texture = false;
        unlitColor.fog = true;
        add("Unlit/Color", unlitColor, {"_Color"});
        // Glowing in each vertex's colour: lit windows and lamps at night.
        ShaderFeatures unlitVertexColor = unlitColor;
        // Texture off and fog on come from the copied set.
        unlitVertexColor.vertexColor = true;
        add("Unlit/VertexColor", unlitVertexColor, {"_Color"});

        ShaderFeatures unlitTexture;
        unlitTexture.fog = true;
        add("Unlit/Texture", unlitTexture, {"_MainTex", "_Color"});

        add("Unlit/Transparent", Blended(unlitTexture), {"_MainTex", "_Color"});
        add("Transparent/Diffuse", Blended(standard), lit);

        ShaderFeatures marks;
        marks.vertexColor = true;
        marks.fog = true;
        // The marks lie in the road's surface; the negative offset pulls their depth towards the
        // camera, so the two do not fight over the same pixels.
        marks.polygonOffset = -1.0f;
        add("Transparent/VertexColorAlpha", Blended(marks, 2500), {"_MainTex", "_Color"});

        // Particles and the interface: vertex colours, both faces.
        ShaderFeatures twoSided;
        twoSided.vertexColor = true;
        // A flat quad has one front face; without culling it shows from either side.
        twoSided.cull = false;
        ShaderFeatures particles = Blended(twoSided);
        particles.tintColor = true;
        add("Particles/Alpha Blended", particles, {"_MainTex", "_TintColor"});
        ShaderFeatures additive = particles;
        // The copy arrives with alphaBlend on, so it is turned off in favour of adding. No depth
        // writes, queue 3000 and the tint carry over.
        additive.alphaBlend = false;
        additive.additive = true;
        add("Particles/Additive", additive, {"_MainTex", "_TintColor"});

        ShaderFeatures reflective = standard;
        reflective.reflection = true;
        add("Reflective/Planar", reflective,
            {"_MainTex", "_Color", "_ReflectionTex", "_ReflectionStrength"});

        // Drawn over the dry road before the markings: where it is wet the
        // asphalt darkens and mirrors, elsewhere it leaves the road alone.
        ShaderFeatures wet = Blended(reflective, 2450);
        // Queue 2450 comes before the 2500 of the tyre marks, so those are blended on top of the
        // wet surface. Lighting, fog and reflection come from the copied set.
        wet.wet = true;
        wet.polygonOffset = -1.0f;
        add("Reflective/WetRoad", wet,
            {"_MainTex", "_Color", "_ReflectionTex", "_ReflectionStrength", "_Wetness",
             "_PuddleScale"});

        ShaderFeatures projLight;
        projLight.projector = true;
        projLight.additive = true;
        // Set by hand because Blended() would also turn on alpha blending. The light falls on
        // surfaces already in the depth buffer, so it writes no depth of its own.
        projLight.depthWrite = false;
        projLight.polygonOffset = -1.0f;
        projLight.renderQueue = 2100;
        add("Projector/Light", projLight, {"_MainTex", "_ShadowTex", "_Color"});
        ShaderFeatures projMultiply = projLight;
        // Exactly one blend flag stays on; the offset, queue and lack of depth writes are shared
        // with the light variant.
        projMultiply.additive = false;
        projMultiply.multiply = true;
        add("Projector/Multiply", projMultiply, {"_MainTex", "_ShadowTex", "_Color"});

        ShaderFeatures sky;
        sky.skybox = true;
        // The sky has the lowest queue set here, and without depth writes it cannot hide geometry
        // drawn after it.
        sky.depthWrite = false;
        sky.cull = false;
        sky.renderQueue = 1000;
        add("Skybox/Gradient", sky, {"_MainTex", "_SkyColor", "_HorizonColor", "_GroundColor"});

        const ShaderFeatures ui = Blended(twoSided);
        add("UI/Default", ui, {"_MainTex", "_Color"});
        // Text in the scene and on the canvas draws the same way.
        ShaderFeatures text = ui;
        text.font = true;
        add("GUI/Text Shader", text, {"_MainTex", "_Color"});
        add("UI/Text", text, {"_MainTex", "_Color"});

        ShaderFeatures err;
        err.texture = false;
        err.error = true;
        // Registered like the others, so Exists() and Names() include it. Its property list is
        // empty, so HasProperty() is false for any name.
        error = add("Hidden/InternalErrorShader", err, {});
    }
};

Library& library() {
    // Built on the first call, which lets other static initialisers look up shaders whatever order
    // they run in.
    static Library lib;
    return lib;
}

}

Shader::Shader(std::string name, ShaderFeatures features, std::vector<std::string> properties)
    : name_(std::move(name)), features_(features), properties_(std::move(properties)) {}

Shader* Shader::Find(std::string_view name) {
    Library& lib = library();
    auto it = lib.shaders.find(name);
    if (it != lib.shaders.end()) return it->second.get();
    // insert() reports true only for a new name, so a shader looked up each frame logs one error,
    // not one per frame.
    if (lib.reported.insert(std::string(name)).second)
        Debug::LogError("Shader \"" + std::string(name) +
                        "\" not found; drawing with the error shader");
    return lib.error;
}

// Unlike Find(), a miss here logs nothing and is not remembered, which suits probing for a name.
bool Shader::Exists(std::string_view name) {
    return library().shaders.count(name) > 0;
}

Shader* Shader::errorShader() {
    return library().error;
}

std::vector<std::string> Shader::Names() {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, shader] : library().shaders)
        names.push_back(name);
    return names;
}

bool Shader::HasProperty(std::string_view property) const {
    // Compares whole names, case included: "_Color" does not match "_color".
    return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}

}
