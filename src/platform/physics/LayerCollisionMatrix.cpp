/*
 * Keeps one 32-bit mask per layer, where bit b of masks_[a] says that layers a and b collide.
 * SetCollides writes both halves of a pair, so the table stays symmetric and either layer can be
 * asked first. Load parses a file and passes it to Read, which starts again from everything
 * colliding and clears the listed pairs, so earlier changes are lost.
 */
#include "platform/physics/LayerCollisionMatrix.h"

#include "platform/core/DataValue.h"
#include "platform/core/LayerMask.h"

namespace engine {

bool LayerCollisionMatrix::Collides(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (masks_[a] >> b) & 1u;
}

void LayerCollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        // Layers 3 and 5 set bit 5 of masks_[3] and bit 3 of masks_[5].
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

std::uint32_t LayerCollisionMatrix::MaskOf(int layer) const {
    return layer < 0 || layer > 31 ? 0u : masks_[layer];
}

bool LayerCollisionMatrix::Read(const DataValue& config, std::string* error) {
    masks_.fill(0xFFFFFFFFu);
    const DataValue* pairs = config.Find("ignoredCollisions");
    if (!pairs) return true;
    if (!pairs->isArray()) {
        if (error) *error = "\"ignoredCollisions\" must be an array of [layer, layer] pairs";
        return false;
    }
    std::string problems;
    for (std::size_t i = 0; i < pairs->AsArray().size(); ++i) {
        const DataValue& p = pairs->AsArray()[i];
        bool shaped = p.isArray() && p.AsArray().size() == 2 && p.AsArray()[0].isString() &&
                      p.AsArray()[1].isString();
        // -1 stands for both a malformed entry and an unknown name; `shaped` tells them apart in
        // the message.
        int a = shaped ? LayerMask::NameToLayer(p.AsArray()[0].AsString()) : -1;
        int b = shaped ? LayerMask::NameToLayer(p.AsArray()[1].AsString()) : -1;
        if (a < 0 || b < 0) {
            if (!problems.empty()) problems += "; ";
            problems += "entry " + std::to_string(i) +
                        (shaped ? " names an unknown layer" : " is not a pair of layer names");
            continue;
        }
        // Good entries apply even when others are bad, so a false result can still leave a changed
        // matrix.
        SetCollides(a, b, false);
    }
    if (!problems.empty() && error) *error = "\"ignoredCollisions\": " + problems;
    return problems.empty();
}

bool LayerCollisionMatrix::Load(const std::filesystem::path& file, std::string* error) {
    auto value = DataValue::ReadObjectFile(file, error);
    if (!value) return false;
    std::string why;
    if (Read(*value, &why)) return true;
    if (error) *error = file.string() + ": " + why;
    return false;
}

}
