#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// Anything a material can sample: an image texture or a render texture.
class Texture : public Object {
public:
    Texture() = default;
    Texture(const Texture& other)
        : Object(other), name(other.name), filterMode(other.filterMode), wrapMode(other.wrapMode) {}
    ~Texture() override;

    virtual int width() const = 0;
    virtual int height() const = 0;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Filled by the drawing backend.
    mutable std::unique_ptr<GpuResource> gpu;
};

}
