/*
 * Paints the rider's skins: each row of the colour table becomes one suit and one helmet PNG. A
 * texture is a small palette that the mesh's UVs point into, so what matters is which colour lands
 * in which column. Colours common to all skins are added by BuildRiderTextures rather than kept in
 * the table.
 */
#include <array>

#include "RiderRig.h"
#include "platform/math/Color.h"
#include "platform/render/Image.h"
#include "platform/render/Texture2D.h"

namespace leanline::bikemesh {

namespace {

using engine::Color;

// One skin: suit, trim, gloves and boots; helmet shell, stripe, visor.
struct SkinColours {
    Color suit, trim, gear, shell, stripe;
};

// Row 0 is skin 1. The array's size comes from kRiderSkinCount, so a new skin needs a row here and
// a higher count.
const std::array<SkinColours, kRiderSkinCount> kSkins = {{
    {{0.10f, 0.10f, 0.14f, 1},
     {0.85f, 0.10f, 0.08f, 1},
     {0.05f, 0.05f, 0.05f, 1},
     {0.90f, 0.12f, 0.08f, 1},
     {0.95f, 0.95f, 0.95f, 1}},
    {{0.08f, 0.22f, 0.60f, 1},
     {0.95f, 0.95f, 0.95f, 1},
     {0.10f, 0.10f, 0.12f, 1},
     {0.95f, 0.95f, 0.95f, 1},
     {0.08f, 0.22f, 0.60f, 1}},
    {{0.95f, 0.75f, 0.05f, 1},
     {0.10f, 0.10f, 0.10f, 1},
     {0.12f, 0.12f, 0.12f, 1},
     {0.10f, 0.10f, 0.10f, 1},
     {0.95f, 0.75f, 0.05f, 1}},
    {{0.10f, 0.50f, 0.18f, 1},
     {0.90f, 0.90f, 0.20f, 1},
     {0.08f, 0.08f, 0.08f, 1},
     {0.10f, 0.50f, 0.18f, 1},
     {0.90f, 0.90f, 0.20f, 1}},
    {{0.92f, 0.92f, 0.92f, 1},
     {0.20f, 0.20f, 0.25f, 1},
     {0.20f, 0.20f, 0.25f, 1},
     {0.55f, 0.10f, 0.55f, 1},
     {0.92f, 0.92f, 0.92f, 1}},
    {{0.90f, 0.40f, 0.05f, 1},
     {0.05f, 0.05f, 0.30f, 1},
     {0.05f, 0.05f, 0.08f, 1},
     {0.05f, 0.05f, 0.30f, 1},
     {0.90f, 0.40f, 0.05f, 1}},
}};

// 16 x 16 pixels, 4 x 4 cells; the top row of cells holds the colours.
std::string Palette(std::initializer_list<Color> cells) {
    engine::Image image;
    image.width = image.height = 16;
    // Alpha is set to 255 here and not written again, so the image is opaque.
    image.rgba.assign(16 * 16 * 4, 255);
    const Color fallback(0.5f, 0.5f, 0.5f, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const size_t cell = static_cast<size_t>(x / 4);
            // The size check comes before the read, so a short list isn't read past its end: the
            // helmet's three colours leave its fourth column grey.
            const Color c = y < 4 && cell < cells.size() ? *(cells.begin() + cell) : fallback;
            const size_t i = (static_cast<size_t>(y) * 16 + static_cast<size_t>(x)) * 4;
            const engine::Color32 c32(c);
            image.rgba[i] = c32.r;
            image.rgba[i + 1] = c32.g;
            image.rgba[i + 2] = c32.b;
        }
    return engine::Texture2D::EncodeToPNG(image);
}

}

std::vector<RiderTextureFile> BuildRiderTextures() {
    std::vector<RiderTextureFile> files;
    const Color dark(0.06f, 0.06f, 0.07f, 1), visor(0.08f, 0.10f, 0.14f, 1);
    for (int i = 0; i < kRiderSkinCount; ++i) {
        const SkinColours& s = kSkins[static_cast<size_t>(i)];
        const std::string n = std::to_string(i + 1);
        // The order is that of BodyCell and HelmetCell in RiderRig.cpp; swapping two colours here
        // would recolour the wrong parts.
        files.push_back({"RiderSuit" + n, Palette({s.suit, s.trim, s.gear, dark})});
        files.push_back({"RiderHelmet" + n, Palette({s.shell, s.stripe, visor})});
    }
    return files;
}

}
