/*
 * Cuts a strip of road surface out of the centre line for a wet section and describes scene
 * objects that show such strips. Build goes over the line's samples twice per section: first to
 * average their positions into an origin, then to lay a quad between neighbouring samples, with
 * corners relative to that origin. AddObjects puts the origin into the object's transform, which
 * brings the strip back to its place on the track. The objects carry only the mesh's name, not its
 * geometry.
 */
#include "WetRoads.h"

#include <cmath>
#include <string>

#include "TrackScene.h"

namespace leanline::trackgen {

using engine::DataValue;
using engine::Vector2;
using engine::Vector3;

namespace {

const engine::Color kWetAsphalt(0.23f, 0.23f, 0.25f, 1.0f);

// Whether `distance` (wrapped into the lap) lies in [from, to], where the
// stretch may run through the line.
bool Inside(float distance, float from, float to, float length) {
    auto wrap = [length](float x) {
        float w = std::fmod(x, length);
        // fmod keeps the sign of its input, so on a lap of 1000 a distance of -30 stays -30 and
        // needs the added length to become 970.
        return w < 0.0f ? w + length : w;
    };
    const float d = wrap(distance), a = wrap(from), b = wrap(to);
    // A start beyond the end means the stretch crosses the line: from 950 to 50 on a lap of 1000
    // takes in 980 and 20 but not 500.
    return a <= b ? (d >= a && d <= b) : (d >= a || d <= b);
}

}

std::vector<WetRoads::Patch> WetRoads::Build(const CentreLine& line, const TrackDescription& d) {
    std::vector<Patch> out;
    const auto& samples = line.samples();
    const int n = static_cast<int>(samples.size());
    for (size_t i = 0; i < d.wetSections.size(); ++i) {
        const auto& section = d.wetSections[i];
        Patch patch;
        patch.meshName = d.name + "-Wet" + std::to_string(i + 1);
        Vector3 sum;
        int count = 0;
        for (const auto& s : samples)
            if (Inside(s.distance, section.from, section.to, line.length())) {
                sum += s.position;
                ++count;
            }
        // One sample cannot span a quad, and none would make the average below divide by zero.
        if (count < 2) continue;
        patch.origin = sum / static_cast<float>(count);
        for (int k = 0; k < n; ++k) {
            const CentreSample& a = samples[static_cast<size_t>(k)];
            // The modulo joins the last sample to the first, so a stretch across the line has no
            // gap there.
            const CentreSample& b = samples[static_cast<size_t>((k + 1) % n)];
            // Both ends must be inside, so the strip starts and stops at samples and can fall
            // short of the section's ends by less than one sample step.
            if (!Inside(a.distance, section.from, section.to, line.length()) ||
                !Inside(b.distance, section.from, section.to, line.length()))
                continue;
            // Side -1 is the left edge and 1 the right: a width of 12 puts them 6 to either side
            // of the centre.
            auto at = [&](const CentreSample& s, float side) {
                return s.position + s.right * (side * 0.5f * s.width) - patch.origin;
            };
            // Forward cross right, in this order, points up: +Z with +X gives +Y.
            const Vector3 na = Vector3::Normalize(Vector3::Cross(a.forward, a.right));
            const Vector3 nb = Vector3::Normalize(Vector3::Cross(b.forward, b.right));
            // The texture repeats every 10 units of distance. vb comes from the spacing, not from
            // b.distance, because b is the first sample again in the quad that closes the lap, and
            // v would run backwards there.
            const float va = a.distance / 10.0f, vb = va + line.spacing() / 10.0f;
            patch.mesh.AddQuad(at(a, -1), at(a, 1), at(b, -1), at(b, 1), na, nb, na + nb,
                               Vector2(0, va), Vector2(1, va), Vector2(0, vb), Vector2(1, vb),
                               kWetAsphalt);
        }
        out.push_back(std::move(patch));
    }
    return out;
}

void WetRoads::AddObjects(const TrackDescription& d, const std::vector<Patch>& patches,
                          DataValue::Array& objects) {
    for (size_t i = 0; i < patches.size(); ++i) {
        const Patch& p = patches[i];
        const std::string& material = d.wetSections[i].material;
        auto component = [](const char* type, DataValue::Members fields) {
            DataValue c = DataValue::MakeObject();
            c.Set("type", type);
            c.Set("fields", DataValue(std::move(fields)));
            return c;
        };
        DataValue transform = DataValue::MakeObject();
        transform.Set("position", TrackScene::Vec(p.origin));
        DataValue o = DataValue::MakeObject();
        o.Set("name", "Wet Road " + std::to_string(i + 1));
        o.Set("layer", "Water");
        o.Set("transform", std::move(transform));
        o.Set("components",
              DataValue(DataValue::Array{
                  component("MeshFilter", {{"mesh", p.meshName}}),
                  component("MeshRenderer", {{"materials", DataValue(DataValue::Array{material})},
                                             {"castShadows", false},
                                             {"receiveShadows", false}}),
                  component("Reflection", {})}));
        objects.push_back(std::move(o));
    }
}

}
