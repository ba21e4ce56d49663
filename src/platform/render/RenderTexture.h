#pragma once

#include <string>

#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace engine {

// A texture cameras draw into (targetTexture), with an optional depth buffer
// of 16 or 24 bits. The backend makes its framebuffer on first use and again
// after the size changes.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);

    int width() const override { return width_; }
    int height() const override { return height_; }
    int depth() const { return depth_; }
    // Changes the size; the contents are lost.
    void SetSize(int width, int height);
    bool isPowerOfTwo = false;
    // Counts size changes, so the backend knows to rebuild.
    int generation() const { return generation_; }

    // Copies the current contents into `out` (rows from the top). False when
    // nothing has drawn into it yet or there is no drawing device.
    bool ReadPixels(Image& out) const;

private:
    int width_;
    int height_;
    int depth_;
    int generation_ = 0;
};

}
