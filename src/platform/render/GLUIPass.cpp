/*
 * Draws a UI command list over the window's framebuffer with one program and one set of streamed
 * buffers. The list is checked first, then its vertices and indices are uploaded whole, and each
 * command draws a range of them with its own clip rectangle and texture. Positions are in the
 * list's screen units and clip rectangles are scaled to framebuffer pixels. Depth and blend state
 * are switched for the overlay and set back at the end.
 */
#include "platform/render/GLUIPass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/Debug.h"
#include "platform/render/GLProgramCache.h"
#include "platform/render/GLResources.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/UIDrawList.h"

namespace engine {

using namespace gl;

GLUIPass::GLUIPass(GLProgramCache& programs, GLResources& resources, FrameStats& stats)
    : programs_(programs), resources_(resources), stats_(stats) {}

// Requires a current GL context. GL ignores the name 0, so this also works if nothing was ever
// drawn.
GLUIPass::~GLUIPass() {
    DeleteVertexArrays(1, &vao_);
    DeleteBuffers(1, &vbo_);
    DeleteBuffers(1, &ibo_);
}

void GLUIPass::Draw(const UIDrawList& list, int screenW, int screenH) {
    if (list.commands.empty() || list.vertices.empty()) return;
    // An index past the vertices would have the GPU read outside the buffer.
    for (std::uint32_t i : list.indices) {
        // One bad index rejects the whole list. reported_ limits the message to the first time,
        // although later bad lists are still refused.
        if (i >= list.vertices.size()) {
            if (!reported_)
                Debug::LogError("A UI draw list refers to vertices it does not have; not drawn");
            reported_ = true;
            return;
        }
    }
    GLProgram* p = programs_.Get(kUI);
    if (!p) return;
    // The GL objects are created at the first real draw, so constructing the pass makes no GL
    // calls.
    if (!vao_) {
        GenVertexArrays(1, &vao_);
        GenBuffers(1, &vbo_);
        GenBuffers(1, &ibo_);
    }
    // A list without its own size is taken to be laid out in framebuffer pixels, which makes the
    // clip scale 1.
    const int sw = list.screenWidth > 0 ? list.screenWidth : screenW;
    const int sh = list.screenHeight > 0 ? list.screenHeight : screenH;
    BindFramebuffer(FRAMEBUFFER, 0);
    Viewport(0, 0, screenW, screenH);
    UseProgram(p->id);
    Uniform2f(p->screen, static_cast<float>(sw), static_cast<float>(sh));
    // Bound before the attribute and index buffer setup, as the vertex array records both.
    BindVertexArray(vao_);
    BindBuffer(ARRAY_BUFFER, vbo_);
    BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
               list.vertices.data(), STREAM_DRAW);
    EnableVertexAttribArray(kPosition);
    VertexAttribPointer(kPosition, 2, FLOAT, FALSE_, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, position)));
    EnableVertexAttribArray(kUV);
    VertexAttribPointer(kUV, 2, FLOAT, FALSE_, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
    EnableVertexAttribArray(kColor);
    VertexAttribPointer(kColor, 4, FLOAT, FALSE_, sizeof(UIVertex),
                        reinterpret_cast<const void*>(offsetof(UIVertex, color)));
    BindBuffer(ELEMENT_ARRAY_BUFFER, ibo_);
    BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4),
               list.indices.data(), STREAM_DRAW);
    Disable(DEPTH_TEST);
    DepthMask(FALSE_);
    Disable(CULL_FACE);
    Disable(POLYGON_OFFSET_FILL);
    Enable(BLEND);
    BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
    // Screen pixels to framebuffer pixels (high-DPI drawables differ).
    const float sx = static_cast<float>(screenW) / static_cast<float>(std::max(sw, 1));
    // A list 720 high on a drawable 1440 high gives sy = 2.
    const float sy = static_cast<float>(screenH) / static_cast<float>(std::max(sh, 1));
    ActiveTexture(TEXTURE0);
    for (const UIDrawCommand& cmd : list.commands) {
        // The sum is formed in size_t so that large values do not wrap and pass the test. A
        // command reaching past the index list is skipped and the others still draw.
        if (cmd.indexCount == 0 ||
            static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size())
            continue;
        if (cmd.clip) {
            Enable(SCISSOR_TEST);
            float x0 = cmd.clipRect.xMin() * sx, x1 = cmd.clipRect.xMax() * sx;
            float y0 = cmd.clipRect.yMin() * sy, y1 = cmd.clipRect.yMax() * sy;
            // GL measures the scissor from the bottom left, the list from the top left. With sy =
            // 2 and height 1440, a clip from y 10 to 110 becomes 20 to 220, so the box starts at
            // 1440 - 220 = 1220 and is 200 high. Inverted rectangles become empty, as GL rejects
            // negative sizes.
            Scissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(screenH) - y1),
                    static_cast<GLsizei>(std::max(x1 - x0, 0.0f)),
                    static_cast<GLsizei>(std::max(y1 - y0, 0.0f)));
        } else {
            Disable(SCISSOR_TEST);
        }
        if (cmd.sceneTexture) {
            resources_.BindTexture2D(cmd.sceneTexture, 0);
        } else if (cmd.texture) {
            GLTexture* t = resources_.ImageTexture(*cmd.texture);
            BindTexture(TEXTURE_2D, t->id);
        }
        // A command without a texture leaves the previous one bound, so this flag has to be set
        // for each command.
        Uniform1f(p->hasTex, cmd.texture || cmd.sceneTexture ? 1.0f : 0.0f);
        Uniform1f(p->isFont, cmd.isFont ? 1.0f : 0.0f);
        DrawElements(TRIANGLES, static_cast<GLsizei>(cmd.indexCount), UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(cmd.firstIndex) * 4));
        ++stats_.drawCalls;
    }
    Disable(SCISSOR_TEST);
    Disable(BLEND);
    Enable(DEPTH_TEST);
    // Depth writes must be on again, or a later depth clear would have no effect.
    DepthMask(TRUE_);
    // Unbinding keeps later index buffer bindings from changing this vertex array.
    BindVertexArray(0);
}

}
