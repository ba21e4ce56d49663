#pragma once

// The UI overlay on the GL device. Internal to src/platform/render.

#include "platform/render/GLFunctions.h"

namespace engine {

class GLProgramCache;
class GLResources;
struct FrameStats;
struct UIDrawList;

// Draws a UI draw list over the screen: screen pixels from the top left,
// blended, clipped per command, without depth.
class GLUIPass {
public:
    GLUIPass(GLProgramCache& programs, GLResources& resources, FrameStats& stats);
    ~GLUIPass();
    GLUIPass(const GLUIPass&) = delete;
    GLUIPass& operator=(const GLUIPass&) = delete;

    // `screenW` x `screenH`: the drawable in framebuffer pixels.
    void Draw(const UIDrawList& list, int screenW, int screenH);

private:
    GLProgramCache& programs_;
    GLResources& resources_;
    FrameStats& stats_;
    gl::GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool reported_ = false;
};

}
