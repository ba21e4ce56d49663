/*
 * Holds a render target's size and passes pixel reads to the current drawing device.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

#include "platform/render/Graphics.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::clamp(width, 1, 8192)),
      height_(std::clamp(height, 1, 8192)),
      depth_(std::max(depthBits, 0)) {
    // A power of two has one bit set: 512 & 511 is 0, while 640 & 639 is 512.
    isPowerOfTwo = (width_ & (width_ - 1)) == 0 && (height_ & (height_ - 1)) == 0;
}

void RenderTexture::SetSize(int width, int height) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
    isPowerOfTwo = (width_ & (width_ - 1)) == 0 && (height_ & (height_ - 1)) == 0;
    // Goes up even when the size stays the same.
    ++generation_;
}

bool RenderTexture::ReadPixels(Image& out) const {
    Graphics* graphics = Graphics::current();
    return graphics && graphics->device().ReadTexture(*this, out);
}

}
