/*
 * Renders one camera pass with OpenGL: an optional depth-only pass from the sun's view, then the
 * clear, opaque items, sky, projectors and transparent items into the chosen framebuffer. For each
 * item, material features and pass lighting become a set of variant bits, the program cache turns
 * those into a program, and uniforms, fixed state and mesh buffers are set before the draw call.
 * GL state carries over from step to step, so the order inside a pass matters, and steps that turn
 * depth writes or polygon offset off or on are followed by code that sets them back. Instance
 * matrices stay in GPU buffers between passes and are dropped after long disuse.
 */
#include "platform/render/GLScenePass.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/render/GLProgramCache.h"
#include "platform/render/GLResources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skinning.h"
#include "platform/render/Texture2D.h"

namespace engine {

using namespace gl;

namespace {

// The inverse transpose keeps normals perpendicular to a surface under uneven scale. With a scale
// of (2, 1, 1) the surface stretches along x while normals are scaled by (0.5, 1, 1).
Matrix4x4 NormalMatrix(const Matrix4x4& model) {
    return model.inverse().transpose();
}

}

// Only references are kept, so the program cache, the resources and the stats must outlive this
// object.
GLScenePass::GLScenePass(GLProgramCache& programs, GLResources& resources, FrameStats& stats)
    : programs_(programs), resources_(resources), stats_(stats) {}

// Needs the GL context to be current. Deleting the name 0 is ignored by GL, so a shadow map that
// was never created needs no test here.
GLScenePass::~GLScenePass() {
    skyCube_.reset();
    for (auto& [key, buffer] : instanceBuffers_)
        DeleteBuffers(1, &buffer.vbo);
    DeleteFramebuffers(1, &shadowFbo_);
    DeleteTextures(1, &shadowTex_);
}

void GLScenePass::Draw(const RenderPassDesc& pass) {
    // Instance lists no pass used for a while belong to renderers that are gone.
    if (++frame_ % 300 == 0)
        for (auto it = instanceBuffers_.begin(); it != instanceBuffers_.end();) {
            // frame_ counts calls of Draw, not displayed frames. At call 600 a buffer last used at
            // call 299 goes (301 > 300), while one used at call 300 stays until the next sweep at
            // 900.
            if (frame_ - it->second.lastFrame > 300) {
                DeleteBuffers(1, &it->second.vbo);
                it = instanceBuffers_.erase(it);
            } else {
                ++it;
            }
        }
    // Without casters there is nothing to render into the map, so it is neither created nor
    // refreshed for this pass.
    const bool shadows = pass.lighting.shadows && !pass.shadowCasters.empty();
    // Comes before the target is bound, because it binds its own framebuffer and sets its own
    // viewport.
    if (shadows) RenderShadowMap(pass);
    GLuint fbo = screenFbo_;
    GLTarget* tgt = nullptr;
    if (pass.target) {
        tgt = resources_.Target(*pass.target);
        fbo = tgt->fbo;
        tgt->drawn = true;
    }
    BindFramebuffer(FRAMEBUFFER, fbo);
    GLint x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
    GLsizei w = static_cast<GLsizei>(pass.viewport.width),
            h = static_cast<GLsizei>(pass.viewport.height);
    // An empty viewport shows nothing, and GL rejects negative sizes.
    if (w <= 0 || h <= 0) return;
    Viewport(x, y, w, h);
    // Clear ignores the viewport but obeys the scissor, so this confines the clear to the camera's
    // own rectangle of the target.
    Enable(SCISSOR_TEST);
    Scissor(x, y, w, h);
    // Clear also obeys the write masks. An earlier draw may have left depth writes off, and the
    // depth clear would then do nothing.
    DepthMask(TRUE_);
    ColorMask(TRUE_, TRUE_, TRUE_, TRUE_);
    Color bg = pass.background;
    switch (pass.clearFlags) {
        // The sky mode clears colour as well, so the background colour shows when the pass has no
        // skybox.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            ClearColor(bg.r, bg.g, bg.b, bg.a);
            Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            Clear(DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    Enable(DEPTH_TEST);
    DepthFunc(LEQUAL);
    SetDefaultAttributes();
    Matrix4x4 viewProj = pass.projection * pass.view;
    RenderPassDesc const* p = &pass;
    RenderPassDesc adjusted;
    // The pass asks for shadows but no map was rendered. A copy with shadows off keeps VariantFor
    // from choosing programs that would sample a stale or missing map; the copy is made only in
    // this case.
    if (pass.lighting.shadows && !shadows) {
        adjusted = pass;
        adjusted.lighting.shadows = false;
        p = &adjusted;
    }
    DrawItems(p->opaque, *p, viewProj);
    // The sky after the opaque items, at the far plane behind them: it is
    // shaded only where nothing covers it (most of a race view is road and
    // ground), which matters on software rasterisers.
    if (pass.clearFlags == CameraClearFlags::Skybox && pass.skybox) DrawSkybox(pass);
    // Projectors redraw opaque receivers, so these must already be in the depth buffer;
    // transparent items come afterwards to blend over the result.
    DrawProjectors(*p, viewProj);
    DrawItems(p->transparent, *p, viewProj);
    // The last material may have left depth writes off or an offset on. Both are put back so that
    // they do not leak into whatever draws next.
    DepthMask(TRUE_);
    Disable(POLYGON_OFFSET_FILL);
    Disable(SCISSOR_TEST);
    BindFramebuffer(FRAMEBUFFER, 0);
}

// These values belong to the context, not to a vertex array object, so setting them once per pass
// serves each mesh whose vertex array leaves the attribute disabled.
void GLScenePass::SetDefaultAttributes() {
    // Values for arrays a mesh does not have.
    VertexAttrib4f(kNormal, 0, 1, 0, 0);
    VertexAttrib4f(kTangent, 1, 0, 0, 1);
    VertexAttrib4f(kColor, 1, 1, 1, 1);
    VertexAttrib4f(kUV, 0, 0, 0, 0);
}

// Keeps the existing map while the size is unchanged; another size deletes and rebuilds both
// texture and framebuffer. A rebuild leaves framebuffer 0 bound, so the caller has to bind the
// shadow framebuffer afterwards.
void GLScenePass::EnsureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return;
    if (shadowFbo_) {
        DeleteFramebuffers(1, &shadowFbo_);
        DeleteTextures(1, &shadowTex_);
    }
    shadowSize_ = size;
    GenTextures(1, &shadowTex_);
    BindTexture(TEXTURE_2D, shadowTex_);
    TexImage2D(TEXTURE_2D, 0, DEPTH_COMPONENT24, size, size, 0, DEPTH_COMPONENT, UNSIGNED_INT,
               nullptr);
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of the depth test instead of the
    // depth. Together with the LINEAR filter, the results of neighbouring texels can be blended,
    // which softens the edge.
    TexParameteri(TEXTURE_2D, TEXTURE_COMPARE_MODE, COMPARE_REF_TO_TEXTURE);
    TexParameteri(TEXTURE_2D, TEXTURE_COMPARE_FUNC, LEQUAL);
    GenFramebuffers(1, &shadowFbo_);
    BindFramebuffer(FRAMEBUFFER, shadowFbo_);
    FramebufferTexture2D(FRAMEBUFFER, DEPTH_ATTACHMENT, TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so colour drawing and reading are turned off; some GL
    // versions otherwise report the framebuffer as incomplete.
    GLenum none = NONE;
    DrawBuffers(1, &none);
    ReadBuffer(NONE);
    if (CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE)
        Debug::LogError("The shadow map cannot be drawn into; shadows are off");
    BindFramebuffer(FRAMEBUFFER, 0);
}

// A negative location means the program has no bone array. More bones than kMaxBones are cut off,
// so the upload stays within that limit, and the matrices go up in one call because the vector
// stores them contiguously.
void GLScenePass::SetBones(const GLProgram& p, const DrawItem& item) {
    static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "bone matrices are uploaded as floats");
    if (p.bones < 0 || !item.skin || item.skin->empty()) return;
    const auto count = std::min<size_t>(item.skin->size(), Skinning::kMaxBones);
    UniformMatrix4fv(p.bones, static_cast<GLsizei>(count), FALSE_, item.skin->front().data());
}

// Draws a submesh or a part of it, with firstIndex counted from the submesh's start. A negative
// count, the default, or a range that does not fit draws the whole submesh. For a submesh starting
// at 300 with 120 indices, firstIndex 30 and indexCount 60 give first 330 and count 60: byte
// offset 1320 and 20 triangles.
void GLScenePass::DrawSubmesh(GLMesh& gm, int submesh, int firstIndex, int indexCount) {
    if (submesh < 0 || submesh >= static_cast<int>(gm.submeshes.size())) return;
    // The pair is a copy, so narrowing it below leaves the mesh's own table alone.
    auto [first, count] = gm.submeshes[static_cast<size_t>(submesh)];
    if (indexCount >= 0 && firstIndex >= 0 &&
        static_cast<size_t>(firstIndex) + static_cast<size_t>(indexCount) <= count) {
        first += static_cast<size_t>(firstIndex);
        count = static_cast<size_t>(indexCount);
    }
    if (!count) return;
    BindVertexArray(gm.vao);
    // Indices are 32-bit, and GL wants the start as a byte offset into the element buffer bound in
    // the vertex array, hence the factor 4.
    DrawElements(TRIANGLES, static_cast<GLsizei>(count), UNSIGNED_INT,
                 reinterpret_cast<const void*>(first * 4));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(count / 3);
}

// Draws the whole submesh once per matrix; the item's firstIndex and indexCount play no part here.
// The GPU buffer is found by the address of the instance list, so a list that keeps its address
// and version is uploaded only once.
void GLScenePass::DrawInstanced(GLMesh& gm, const DrawItem& item) {
    const std::vector<Matrix4x4>& list = *item.instances;
    if (list.empty() || item.submesh < 0 || item.submesh >= static_cast<int>(gm.submeshes.size()))
        return;
    auto [first, count] = gm.submeshes[static_cast<size_t>(item.submesh)];
    if (!count) return;
    // A new entry starts with 0 bytes, which differs from the size of a non-empty list, so the
    // first use uploads even if the item's version is 0.
    InstanceBuffer& buffer = instanceBuffers_[&list];
    // Marks the buffer as in use, which protects it from the sweep in Draw.
    buffer.lastFrame = frame_;
    if (!buffer.vbo) GenBuffers(1, &buffer.vbo);
    // The vertex array comes first because the attribute settings below are recorded in it, and
    // each VertexAttribPointer call captures the buffer bound to ARRAY_BUFFER at that moment.
    BindVertexArray(gm.vao);
    BindBuffer(ARRAY_BUFFER, buffer.vbo);
    const size_t bytes = list.size() * sizeof(Matrix4x4);
    if (buffer.version != item.instancesVersion || buffer.bytes != bytes) {
        BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), list.data(), STATIC_DRAW);
        buffer.version = item.instancesVersion;
        buffer.bytes = bytes;
    }
    // Column-major matrices: one column per location.
    for (GLuint c = 0; c < 4; ++c) {
        EnableVertexAttribArray(kInstance + c);
        VertexAttribPointer(kInstance + c, 4, FLOAT, FALSE_, sizeof(Matrix4x4),
                            reinterpret_cast<const void*>(c * 4 * sizeof(float)));
        // A divisor of 1 moves on one matrix per instance rather than per vertex. The stride is 64
        // bytes and the columns start at 0, 16, 32 and 48.
        VertexAttribDivisor(kInstance + c, 1);
    }
    DrawElementsInstanced(TRIANGLES, static_cast<GLsizei>(count), UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * 4),
                          static_cast<GLsizei>(list.size()));
    // The mesh's own arrays stay as every other draw of it expects them.
    for (GLuint c = 0; c < 4; ++c) {
        VertexAttribDivisor(kInstance + c, 0);
        DisableVertexAttribArray(kInstance + c);
    }
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(count / 3) * static_cast<long long>(list.size());
}

// Fills the shadow map with the depth of all casters seen through shadowViewProjection. Programs
// are switched only when the variant changes, so runs of similar casters are cheaper.
void GLScenePass::RenderShadowMap(const RenderPassDesc& pass) {
    EnsureShadowMap(pass.lighting.shadowMapSize);
    BindFramebuffer(FRAMEBUFFER, shadowFbo_);
    Viewport(0, 0, shadowSize_, shadowSize_);
    // A scissor left on would limit the clear to part of the map and leave old depths in the rest.
    Disable(SCISSOR_TEST);
    DepthMask(TRUE_);
    Clear(DEPTH_BUFFER_BIT);
    Enable(DEPTH_TEST);
    DepthFunc(LEQUAL);
    Disable(BLEND);
    // Both faces: thin geometry (a quad floor, a flat sign) still casts.
    Disable(CULL_FACE);
    Enable(POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more so on steep slopes, so that lit surfaces do
    // not shadow themselves in stripes.
    PolygonOffset(1.5f, 4.0f);
    GLProgram* p = nullptr;
    // All bits set stands for no program chosen yet, which makes the first caster fetch one.
    unsigned current = ~0u;
    for (const DrawItem& item : pass.shadowCasters) {
        const unsigned bits =
            kDepthOnly | (item.instances ? kInstanced : 0u) | (item.skin ? kSkinned : 0u);
        if (bits != current) {
            current = bits;
            p = programs_.Get(bits);
            // current already holds the failed variant, so following casters with the same bits
            // are skipped by the next test without asking the cache again.
            if (!p) continue;
            UseProgram(p->id);
            UniformMatrix4fv(p->viewProj, 1, FALSE_, pass.lighting.shadowViewProjection.data());
        }
        if (!p) continue;
        GLMesh* gm = resources_.Upload(*item.mesh);
        if (!gm) continue;
        if (item.instances) {
            // The model matrices come from the instance buffer, so neither the model uniform nor
            // bones are set.
            DrawInstanced(*gm, item);
            continue;
        }
        UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
        SetBones(*p, item);
        DrawSubmesh(*gm, item.submesh, item.firstIndex, item.indexCount);
    }
    Disable(POLYGON_OFFSET_FILL);
}

// Turns material features, item and pass into the bits that select a program. A material in error
// gets kError alone. A lit, textured item that receives shadows in a per-pixel pass with shadows
// gets kLit, kShadows and kTextured; with vertex lighting it gets kVertexLight instead of
// kShadows, and no local lights.
unsigned GLScenePass::VariantFor(const ShaderFeatures& f, const DrawItem& item,
                                 const RenderPassDesc& pass) {
    if (f.error) return kError;
    unsigned bits = 0;
    if (f.lit) {
        bits |= kLit;
        if (!pass.lighting.perPixel)
            bits |= kVertexLight;
        else if (pass.lighting.shadows && item.receiveShadows)
            bits |= kShadows;
        if (pass.lighting.perPixel && item.localLights) bits |= kLocalLights;
    }
    if (f.texture) bits |= kTextured;
    if (f.vertexColor) bits |= kVertexColor;
    // Fog needs both sides: the material must accept it and the pass must have it.
    if (f.fog && pass.lighting.fog) bits |= kFog;
    if (f.reflection) bits |= kReflection;
    if (f.reflection && f.wet) bits |= kWet;
    if (f.font) bits |= kFont;
    if (f.tintColor) bits |= kTint;
    if (item.instances) bits |= kInstanced;
    if (item.skin) bits |= kSkinned;
    return bits;
}

// Sets blending, depth writes, culling, winding and offset in full for each item, so nothing
// depends on the item drawn before. If several blend flags are set, alphaBlend wins over additive,
// and additive over multiply.
void GLScenePass::ApplyState(const ShaderFeatures& f, bool mirrored, bool invert) {
    if (f.alphaBlend) {
        Enable(BLEND);
        // Alpha has its own factors so that the target gathers coverage: 0.5 drawn over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75.
        BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
    } else if (f.additive) {
        Enable(BLEND);
        // Adds colour scaled by source alpha and leaves the target's alpha as it was.
        BlendFuncSeparate(SRC_ALPHA, ONE, ZERO, ONE);
    } else if (f.multiply) {
        Enable(BLEND);
        BlendFunc(DST_COLOR, ZERO);
    } else {
        Disable(BLEND);
    }
    DepthMask(f.depthWrite ? TRUE_ : FALSE_);
    if (f.cull) {
        Enable(CULL_FACE);
        CullFace(BACK);
    } else {
        Disable(CULL_FACE);
    }
    // Front faces are clockwise on screen; a mirror (negative scale, a
    // reflection camera) turns them round.
    bool flip = mirrored != invert;
    // Two mirrors cancel out: a mirrored item under an inverting camera has flip false and keeps
    // clockwise front faces.
    FrontFace(flip ? CCW : CW);
    if (f.polygonOffset != 0.0f) {
        Enable(POLYGON_OFFSET_FILL);
        PolygonOffset(f.polygonOffset, f.polygonOffset);
    } else {
        Disable(POLYGON_OFFSET_FILL);
    }
}

// Uploads what stays the same for all items of a pass. The program must already be in use, as
// Uniform calls act on the current one; a negative location means this variant lacks the uniform.
void GLScenePass::SetPassUniforms(GLProgram& p, const RenderPassDesc& pass,
                                  const Matrix4x4& viewProj) {
    const PassLighting& l = pass.lighting;
    UniformMatrix4fv(p.viewProj, 1, FALSE_, viewProj.data());
    if (p.view >= 0) UniformMatrix4fv(p.view, 1, FALSE_, pass.view.data());
    // Without a sun the colour is black, which also overwrites a sun colour the program kept from
    // an earlier pass.
    Color sun = l.hasSun ? l.sunColor : Color::black;
    if (p.toSun >= 0) Uniform3f(p.toSun, l.toSun.x, l.toSun.y, l.toSun.z);
    if (p.sunColor >= 0) Uniform3f(p.sunColor, sun.r, sun.g, sun.b);
    if (p.ambient >= 0) Uniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    if (p.shadowMat >= 0) {
        // Clip space -1..1 to texture space 0..1.
        Matrix4x4 bias =
            Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
        // The bias stands on the left, so it applies after the light's projection: -1 becomes -0.5
        // + 0.5 = 0 and 1 becomes 1.
        Matrix4x4 m = bias * l.shadowViewProjection;
        UniformMatrix4fv(p.shadowMat, 1, FALSE_, m.data());
        Uniform1f(p.shadowStrength, l.shadowStrength);
        Uniform1f(p.shadowBias, l.shadowBias);
        // Size of one texel in texture coordinates, 1/2048 for a 2048 map. The max avoids dividing
        // by zero while no map exists.
        Uniform1f(p.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
        // The shadow map sits on unit 1, beside the main texture on 0 and the reflection on 2.
        // Unit 0 is made active again for later code that binds without choosing a unit.
        ActiveTexture(TEXTURE0 + 1);
        BindTexture(TEXTURE_2D, shadowTex_);
        ActiveTexture(TEXTURE0);
    }
    if (p.fogColor >= 0) {
        Uniform4f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b, l.fogColor.a);
        Uniform4f(p.fogParams, static_cast<float>(static_cast<int>(l.fogMode)), l.fogDensity,
                  l.fogStart, l.fogEnd);
    }
}

// Bit k of the mask selects localLights[k], and the chosen lights are packed without gaps. A mask
// of binary 101 puts lights 0 and 2 into slots 0 and 1 and uploads a count of 2.
void GLScenePass::SetLocalLights(const GLProgram& p, const PassLighting& l, std::uint8_t which) {
    int n = 0;
    float pos[4 * PassLighting::kMaxLocalLights] = {}, col[4 * PassLighting::kMaxLocalLights] = {},
                  dir[3 * PassLighting::kMaxLocalLights] = {};
    for (size_t k = 0; k < l.localLights.size(); ++k) {
        if (!(which & (1u << k))) continue;
        const LocalLight& q = l.localLights[k];
        pos[4 * n] = q.position.x, pos[4 * n + 1] = q.position.y, pos[4 * n + 2] = q.position.z;
        // Range and cone cosine travel in the fourth components; the lower limit keeps the range
        // above zero.
        pos[4 * n + 3] = std::max(q.range, 0.01f);
        col[4 * n] = q.color.r, col[4 * n + 1] = q.color.g, col[4 * n + 2] = q.color.b;
        col[4 * n + 3] = q.cosHalfAngle;
        dir[3 * n] = q.direction.x, dir[3 * n + 1] = q.direction.y, dir[3 * n + 2] = q.direction.z;
        ++n;
    }
    // The count is sent even when it is 0, or the program would go on using the lights of an
    // earlier item.
    Uniform1i(p.lightCount, n);
    if (n > 0) {
        Uniform4fv(p.lightPos, n, pos);
        Uniform4fv(p.lightColor, n, col);
        Uniform3fv(p.lightDir, n, dir);
    }
}

// Draws items in the order given. The pass uniforms are uploaded again only when the variant
// changes, while material state and matrices are set for each item.
void GLScenePass::DrawItems(const std::vector<DrawItem>& items, const RenderPassDesc& pass,
                            const Matrix4x4& viewProj) {
    unsigned current = ~0u;
    GLProgram* p = nullptr;
    // The lights the current program holds; a new program holds none yet.
    int lightsSet = -1;
    for (const DrawItem& item : items) {
        const Material* m = item.material;
        const ShaderFeatures& f = m->shader()->features();
        unsigned bits = VariantFor(f, item, pass);
        if (bits != current) {
            p = programs_.Get(bits);
            current = bits;
            if (!p) continue;
            UseProgram(p->id);
            SetPassUniforms(*p, pass, viewProj);
            lightsSet = -1;
        }
        if (!p) continue;
        // Items sharing a program can be reached by different lights, so the list is sent again
        // when the mask changes. The mask is never negative, so -1 forces an upload after a
        // program switch.
        if (p->lightCount >= 0 && lightsSet != item.localLights) {
            SetLocalLights(*p, pass.lighting, item.localLights);
            lightsSet = item.localLights;
        }
        GLMesh* gm = resources_.Upload(*item.mesh);
        if (!gm) continue;
        ApplyState(f, item.mirrored, pass.invertCulling);
        UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
        SetBones(*p, item);
        if (p->normalMat >= 0)
            UniformMatrix4fv(p->normalMat, 1, FALSE_, NormalMatrix(item.model).data());
        Color c = f.tintColor ? m->GetColor("_TintColor") : m->GetColor("_Color");
        if (p->color >= 0) Uniform4f(p->color, c.r, c.g, c.b, c.a);
        if (p->mainST >= 0) {
            Vector2 s = m->mainTextureScale(), o = m->mainTextureOffset();
            Uniform4f(p->mainST, s.x, s.y, o.x, o.y);
        }
        if (bits & (kTextured | kFont)) resources_.BindTexture2D(m->mainTexture(), 0);
        if (bits & kReflection) {
            const Texture* refl = m->GetTexture("_ReflectionTex");
            // Without a reflection texture, black is bound with strength 0, so a texture left on
            // unit 2 by an earlier item cannot show.
            resources_.BindTexture2D(refl ? refl : Texture2D::blackTexture(), 2);
            Uniform1f(p->reflStrength, refl ? m->GetFloat("_ReflectionStrength") : 0.0f);
            if (bits & kWet) {
                Uniform1f(p->wetness, m->GetFloat("_Wetness"));
                Uniform1f(p->puddleScale, m->GetFloat("_PuddleScale"));
            }
        }
        if (item.instances)
            DrawInstanced(*gm, item);
        else
            DrawSubmesh(*gm, item.submesh, item.firstIndex, item.indexCount);
    }
}

// Draws the receivers' geometry a second time with the projector's program and blending. The
// LEQUAL test set in Draw lets fragments through at the depth the opaque pass already stored.
void GLScenePass::DrawProjectors(const RenderPassDesc& pass, const Matrix4x4& viewProj) {
    for (const ProjectorDraw& proj : pass.projectors) {
        const ShaderFeatures& f = proj.material->shader()->features();
        GLProgram* p = programs_.Get(f.projector ? kProjector : kError);
        if (!p) continue;
        UseProgram(p->id);
        SetPassUniforms(*p, pass, viewProj);
        UniformMatrix4fv(p->projector, 1, FALSE_, proj.viewProjection.data());
        Color c = proj.material->color();
        Uniform4f(p->color, c.r, c.g, c.b, c.a);
        const Texture* cookie = proj.material->GetTexture("_ShadowTex");
        if (!cookie) cookie = proj.material->mainTexture();
        resources_.BindTexture2D(cookie, 0);
        for (int index : proj.receivers) {
            // Receivers are positions in pass.opaque, so that list must not be reordered or
            // shortened once they are collected.
            const DrawItem& item = pass.opaque[static_cast<size_t>(index)];
            GLMesh* gm = resources_.Upload(*item.mesh);
            if (!gm) continue;
            // Blending and offset come from the projector's material, but the winding follows the
            // receiver, whose mesh is being drawn.
            ApplyState(f, item.mirrored, pass.invertCulling);
            UniformMatrix4fv(p->model, 1, FALSE_, item.model.data());
            DrawSubmesh(*gm, item.submesh, item.firstIndex, item.indexCount);
        }
    }
}

void GLScenePass::DrawSkybox(const RenderPassDesc& pass) {
    if (!skyCube_) skyCube_ = Mesh::CreateCube();
    GLProgram* p = programs_.Get(kSkybox);
    GLMesh* gm = resources_.Upload(*skyCube_);
    if (!p || !gm) return;
    UseProgram(p->id);
    // View without translation: the sky stays at infinity.
    Matrix4x4 view = pass.view;
    // Elements 12 to 14 are the translation column of a column-major matrix; clearing them leaves
    // only the camera's rotation.
    view[12] = view[13] = view[14] = 0.0f;
    Matrix4x4 vp = pass.projection * view;
    UniformMatrix4fv(p->viewProj, 1, FALSE_, vp.data());
    UniformMatrix4fv(p->model, 1, FALSE_, Matrix4x4::identity.data());
    const Material& m = *pass.skybox;
    const Texture* tex = m.mainTexture();
    Uniform1f(p->hasTex, tex ? 1.0f : 0.0f);
    Color c = m.color();
    Uniform4f(p->color, c.r, c.g, c.b, c.a);
    auto col = [&](GLint loc, const char* name, Color fallback) {
        // A missing property and a plain white one both count as not set and give the fallback
        // colour.
        Color v =
            m.HasProperty(name) && m.GetColor(name) != Color::white ? m.GetColor(name) : fallback;
        if (loc >= 0) Uniform4f(loc, v.r, v.g, v.b, v.a);
    };
    col(p->sky, "_SkyColor", {0.25f, 0.45f, 0.8f, 1});
    col(p->horizon, "_HorizonColor", {0.75f, 0.82f, 0.9f, 1});
    col(p->ground, "_GroundColor", {0.35f, 0.33f, 0.3f, 1});
    resources_.BindTexture2D(tex, 0);
    // The cube lies on the far plane (depth 1): it fills what the cleared
    // depth still holds.
    Enable(DEPTH_TEST);
    // LESS would reject the cube, since its depth 1 is not less than the cleared 1.
    DepthFunc(LEQUAL);
    DepthMask(FALSE_);
    // The camera is inside the cube and sees the inner side of its faces.
    Disable(CULL_FACE);
    Disable(BLEND);
    Disable(POLYGON_OFFSET_FILL);
    DrawSubmesh(*gm, 0);
    DepthMask(TRUE_);
}

}
