/*
 * Creates and refreshes the GL objects behind meshes, textures and render targets. Copies of
 * meshes, material textures and targets hang on the asset's own `gpu` field, while UI images live
 * in a map here, keyed by uid. Each use compares the version or generation stored in the copy with
 * the asset's and uploads or rebuilds only on a difference. The shared token `alive_` ties copies
 * to this object: a copy with another token is replaced, and one whose token has expired makes no
 * GL calls when destroyed. BeginFrame drives the frame count by which unused UI images are
 * dropped.
 */
#include "platform/render/GLResources.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Debug.h"
#include "platform/render/GLProgramCache.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace engine {

using namespace gl;

GLMesh::~GLMesh() {
    if (alive.expired()) return;
    DeleteVertexArrays(1, &vao);
    DeleteBuffers(1, &vbo);
    DeleteBuffers(1, &ibo);
}

GLTexture::~GLTexture() {
    if (!alive.expired()) DeleteTextures(1, &id);
}

// A target without a depth buffer has depth 0, a name GL ignores on deletion.
GLTarget::~GLTarget() {
    if (alive.expired()) return;
    DeleteFramebuffers(1, &fbo);
    DeleteTextures(1, &color);
    DeleteRenderbuffers(1, &depth);
}

GLResources::GLResources() = default;

GLResources::~GLResources() = default;

void GLResources::BeginFrame() {
    ++frame_;
    if (frame_ % 60 == 0) EvictImages();
}

// Returns the up-to-date copy, which the mesh owns through `gpu`. The vertex array records
// attribute layout and index buffer, so drawing needs only `vao` and the ranges in `submeshes`.
GLMesh* GLResources::Upload(const Mesh& mesh) {
    auto* gm = dynamic_cast<GLMesh*>(mesh.gpu.get());
    // A copy made for an earlier context is worthless in this one.
    if (gm && gm->alive.lock() != alive_) gm = nullptr;
    // A fresh copy starts at version 0, so the mesh must carry a different version for the upload
    // below to run.
    if (!gm) {
        auto fresh = std::make_unique<GLMesh>();
        fresh->alive = alive_;
        GenVertexArrays(1, &fresh->vao);
        GenBuffers(1, &fresh->vbo);
        GenBuffers(1, &fresh->ibo);
        gm = fresh.get();
        mesh.gpu = std::move(fresh);
    }
    if (gm->version == mesh.version()) return gm->valid ? gm : nullptr;
    // Stored before the checks, so an undrawable mesh returns null cheaply on later calls until
    // its version changes.
    gm->version = mesh.version();
    const size_t n = mesh.vertices().size();
    // Indices count from 0: with 4 vertices the highest one allowed is 3.
    gm->valid = n > 0 && mesh.maxIndex() < static_cast<int>(n);
    if (!gm->valid) {
        // An empty mesh is skipped silently. The flag is shared by all meshes, so only the first
        // bad one is reported.
        if (n > 0 && !reportedMesh_) {
            Debug::LogError("Mesh " + mesh.name +
                            " refers to vertices it does not have; not drawn");
            reportedMesh_ = true;
        }
        return nullptr;
    }
    // An optional stream counts only if it has exactly one entry per vertex. Skinning goes by
    // isSkinned() alone, so boneWeights() must then hold at least n entries.
    const bool hasN = mesh.normals().size() == n, hasT = mesh.tangents().size() == n,
               hasC = mesh.colors32().size() == n, hasUV = mesh.uv().size() == n,
               hasSkin = mesh.isSkinned();
    // Sizes per vertex: 100 vertices with normals and UVs take 100 * (12 + 12 + 8) = 3200 bytes.
    // Skin data takes 32, four float indices and four float weights. The sum must match what `put`
    // writes below.
    size_t bytes = n * 12 + (hasN ? n * 12 : 0) + (hasT ? n * 16 : 0) + (hasC ? n * 4 : 0) +
                   (hasUV ? n * 8 : 0) + (hasSkin ? n * 32 : 0);
    GLenum usage = mesh.isDynamic() ? DYNAMIC_DRAW : STATIC_DRAW;
    // Must come first: the attribute and index buffer calls below are recorded in whichever vertex
    // array is bound.
    BindVertexArray(gm->vao);
    BindBuffer(ARRAY_BUFFER, gm->vbo);
    // A dynamic mesh gets new storage only when it outgrows the old: going from 3200 to 2400 bytes
    // keeps the 3200. Other meshes get new storage at each upload.
    if (bytes > gm->vboBytes || !mesh.isDynamic()) {
        BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, usage);
        gm->vboBytes = bytes;
    }
    size_t offset = 0;
    // Streams lie one after another, not interleaved. Stride 0 means tightly packed, and the
    // pointer argument is really a byte offset into the bound buffer. `norm` maps bytes 0 to 255
    // onto 0 to 1.
    auto put = [&](GLuint slot, const void* data, size_t size, GLint comps, GLenum type,
                   bool norm) {
        BufferSubData(ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                      data);
        EnableVertexAttribArray(slot);
        VertexAttribPointer(slot, comps, type, norm ? TRUE_ : FALSE_, 0,
                            reinterpret_cast<const void*>(offset));
        offset += size;
    };
    put(kPosition, mesh.vertices().data(), n * 12, 3, FLOAT, false);
    // The vertex array remembers enabled slots from the previous upload. A stream that has since
    // gone must be switched off, or its slot would go on reading at a stale offset.
    if (hasN)
        put(kNormal, mesh.normals().data(), n * 12, 3, FLOAT, false);
    else
        DisableVertexAttribArray(kNormal);
    if (hasT)
        put(kTangent, mesh.tangents().data(), n * 16, 4, FLOAT, false);
    else
        DisableVertexAttribArray(kTangent);
    if (hasC)
        put(kColor, mesh.colors32().data(), n * 4, 4, UNSIGNED_BYTE, true);
    else
        DisableVertexAttribArray(kColor);
    if (hasUV)
        put(kUV, mesh.uv().data(), n * 8, 2, FLOAT, false);
    else
        DisableVertexAttribArray(kUV);
    if (hasSkin) {
        // Bone indices as floats (exact below 2^24), then the weights.
        std::vector<float> indices(n * 4), weights(n * 4);
        for (size_t v = 0; v < n; ++v)
            for (size_t k = 0; k < 4; ++k) {
                indices[v * 4 + k] = static_cast<float>(mesh.boneWeights()[v].boneIndex[k]);
                weights[v * 4 + k] = mesh.boneWeights()[v].weight[k];
            }
        put(kBoneIndex, indices.data(), n * 16, 4, FLOAT, false);
        put(kBoneWeight, weights.data(), n * 16, 4, FLOAT, false);
    } else {
        DisableVertexAttribArray(kBoneIndex);
        DisableVertexAttribArray(kBoneWeight);
    }

    std::vector<std::uint32_t> indices;
    gm->submeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        // Index lists are joined into one buffer: submeshes of 6 and 3 indices give the ranges (0,
        // 6) and (6, 3).
        gm->submeshes.emplace_back(indices.size(), tri.size());
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    BindBuffer(ELEMENT_ARRAY_BUFFER, gm->ibo);
    size_t ibytes = indices.size() * 4;
    if (ibytes > gm->iboBytes || !mesh.isDynamic()) {
        // Reserves at least 4 bytes, so a mesh without indices still gets real storage; iboBytes
        // keeps the true size, 0.
        BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(ibytes, 4)),
                   nullptr, usage);
        gm->iboBytes = ibytes;
    }
    if (ibytes)
        BufferSubData(ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    BindVertexArray(0);
    return gm;
}

// Acts on the texture bound to the active unit, so the caller binds first. `mipmaps` may be true
// only if the levels exist; otherwise the texture is incomplete and does not sample properly.
void GLResources::SetSampler(const Texture& t, bool mipmaps) {
    GLint minFilter =
        t.filterMode == FilterMode::Point ? NEAREST : (mipmaps ? LINEAR_MIPMAP_LINEAR : LINEAR);
    GLint magFilter = t.filterMode == FilterMode::Point ? NEAREST : LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? CLAMP_TO_EDGE : REPEAT;
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, minFilter);
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, magFilter);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, wrap);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, wrap);
}

void GLResources::UploadImage(GLTexture& gt, const Image& image, bool mipmaps, bool flip) {
    BindTexture(TEXTURE_2D, gt.id);
    PixelStorei(UNPACK_ALIGNMENT, 1);
    // The data must cover width * height * 4 bytes, so 2 x 2 needs 16. The cast makes the product
    // size_t, clear of int overflow. An image that falls short becomes a single magenta pixel.
    const bool ok = image.width > 0 && image.height > 0 &&
                    image.rgba.size() >= static_cast<size_t>(image.width) * image.height * 4;
    static const std::uint8_t magenta[4] = {255, 0, 255, 255};
    int w = ok ? image.width : 1, h = ok ? image.height : 1;
    const void* data = ok ? image.rgba.data() : magenta;
    std::vector<std::uint8_t> flipped;
    if (ok && flip) {
        // Row y goes to row h - 1 - y: with h = 3, rows 0, 1, 2 land in 2, 1, 0.
        const size_t row = static_cast<size_t>(w) * 4;
        flipped.resize(row * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(flipped.data() + static_cast<size_t>(h - 1 - y) * row,
                        image.rgba.data() + static_cast<size_t>(y) * row, row);
        data = flipped.data();
    }
    // Same size means the existing storage is overwritten. A new copy is 0 x 0 while w and h are
    // at least 1, so its first upload allocates.
    if (gt.width == w && gt.height == h)
        TexSubImage2D(TEXTURE_2D, 0, 0, 0, w, h, RGBA, UNSIGNED_BYTE, data);
    else
        TexImage2D(TEXTURE_2D, 0, RGBA8, w, h, 0, RGBA, UNSIGNED_BYTE, data);
    if (mipmaps) GenerateMipmap(TEXTURE_2D);
    gt.width = w;
    gt.height = h;
    gt.version = image.version;
}

// A rebuild binds the new colour texture on the active unit and leaves framebuffer 0 bound, so
// callers should fetch the target before binding the framebuffer they draw into.
GLTarget* GLResources::Target(const RenderTexture& rt) {
    auto* tgt = dynamic_cast<GLTarget*>(rt.gpu.get());
    if (tgt && tgt->generation == rt.generation() && tgt->alive.lock() == alive_) return tgt;
    auto fresh = std::make_unique<GLTarget>();
    fresh->alive = alive_;
    fresh->generation = rt.generation();
    GenFramebuffers(1, &fresh->fbo);
    GenTextures(1, &fresh->color);
    BindTexture(TEXTURE_2D, fresh->color);
    TexImage2D(TEXTURE_2D, 0, RGBA8, std::max(rt.width(), 1), std::max(rt.height(), 1), 0, RGBA,
               UNSIGNED_BYTE, nullptr);
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    BindFramebuffer(FRAMEBUFFER, fresh->fbo);
    FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, fresh->color, 0);
    if (rt.depth() > 0) {
        GenRenderbuffers(1, &fresh->depth);
        BindRenderbuffer(RENDERBUFFER, fresh->depth);
        // Up to 16 bits asked for gives a 16-bit buffer, anything above gives 24.
        RenderbufferStorage(RENDERBUFFER, rt.depth() <= 16 ? DEPTH_COMPONENT16 : DEPTH_COMPONENT24,
                            std::max(rt.width(), 1), std::max(rt.height(), 1));
        FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, fresh->depth);
    }
    // An incomplete target is logged but still stored and returned, so the message comes once per
    // build rather than at each use.
    if (CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE)
        Debug::LogError("Render texture " + rt.name + " cannot be drawn into");
    BindFramebuffer(FRAMEBUFFER, 0);
    tgt = fresh.get();
    // Destroys the previous target, so pointers from earlier calls for this render texture no
    // longer hold after a rebuild.
    rt.gpu = std::move(fresh);
    return tgt;
}

void GLResources::BindTexture2D(const Texture* texture, int unit) {
    ActiveTexture(TEXTURE0 + static_cast<GLenum>(unit));
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        GLTarget* tgt = Target(*rt);
        BindTexture(TEXTURE_2D, tgt->color);
    } else {
        const Texture2D* t2 = dynamic_cast<const Texture2D*>(texture);
        // Covers a null texture and any type that is neither a render texture nor a Texture2D.
        if (!t2) t2 = Texture2D::whiteTexture();
        auto* gt = dynamic_cast<GLTexture*>(t2->gpu.get());
        if (gt && gt->alive.lock() != alive_) gt = nullptr;
        if (!gt) {
            auto fresh = std::make_unique<GLTexture>();
            fresh->alive = alive_;
            GenTextures(1, &fresh->id);
            gt = fresh.get();
            t2->gpu = std::move(fresh);
        }
        if (gt->version != t2->image.version) {
            // Leaves the texture bound on the chosen unit, which SetSampler relies on. Filter and
            // wrap are stored in the texture object, so the branch without an upload only has to
            // bind it.
            UploadImage(*gt, t2->image, t2->filterMode != FilterMode::Point, true);
            SetSampler(*t2, t2->filterMode != FilterMode::Point);
        } else {
            BindTexture(TEXTURE_2D, gt->id);
        }
    }
    // Unit 0 is active again on return, so texture calls elsewhere do not hit `unit` by accident.
    ActiveTexture(TEXTURE0);
}

// Binds the texture only when it has to upload, so the caller must bind the result itself. The
// cache owns the copy; the pointer holds until the image is evicted.
GLTexture* GLResources::ImageTexture(const Image& image) {
    // Both maps get the uid here and lose it together in EvictImages, so a copy never lacks its
    // last-use frame.
    imageLastUse_[image.uid] = frame_;
    auto& slot = imageCache_[image.uid];
    if (!slot) {
        slot = std::make_unique<GLTexture>();
        slot->alive = alive_;
        GenTextures(1, &slot->id);
    }
    if (slot->version != image.version) {
        UploadImage(*slot, image, false, false);
        TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
        TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    }
    return slot.get();
}

void GLResources::EvictImages() {
    // UI images that were not drawn for a while lose their GL copy; they
    // come back on their next draw.
    for (auto it = imageLastUse_.begin(); it != imageLastUse_.end();) {
        // BeginFrame sweeps on each 60th frame, so a copy goes 301 to 360 frames after its last
        // use: used at frame 59, it goes at 360 (301 > 300); used at 60, it survives that sweep
        // (300) and goes at 420.
        if (frame_ - it->second > 300) {
            imageCache_.erase(it->first);
            it = imageLastUse_.erase(it);
        } else {
            ++it;
        }
    }
}

}
