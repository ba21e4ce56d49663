/*
 * Draws a top-down map of the track's meshes with the race objects marked over them. The extent of
 * the meshes fixes the scale and size of the canvas; their triangles are then filled against a
 * height buffer, so the highest surface shows. The markers come afterwards and ignore that buffer,
 * so no mesh hides them and later ones cover earlier ones. Saving the image is a separate step.
 */
#include "TrackPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Graphics.h"

namespace leanline::trackgen {

using engine::Image;
using engine::Vector3;

namespace {

// The image, the depth buffer (one height per pixel) and the mapping must be set before anything
// is painted; scale is in pixels per metre.
struct Canvas {
    Image image;
    std::vector<float> depth;
    float minX = 0, maxZ = 0, scale = 1;

    float Px(float x) const { return (x - minX) * scale; }
    // Image rows count downwards, so z is flipped to put north (+z) at the top.
    float Py(float z) const { return (maxZ - z) * scale; }

    // Clips to the image, so Dot and Line may run past its edges. Channels are clamped to 0 .. 1
    // and rounded: 0.5 becomes 128.
    void Put(int x, int y, float r, float g, float b) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        std::uint8_t* p = image.pixel(x, y);
        p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[3] = 255;
    }

    // Positions take three floats per vertex and colours four, hence the two strides. x and z
    // place the triangle on the map; y decides what lies on top.
    void Triangle(const MeshData& m, int i0, int i1, int i2) {
        const int idx[3] = {i0, i1, i2};
        float px[3], py[3], h[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = Px(m.vertices[idx[k] * 3]);
            py[k] = Py(m.vertices[idx[k] * 3 + 2]);
            h[k] = m.vertices[idx[k] * 3 + 1];
        }
        float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // An upright face collapses to a line when seen from above; skipping it also keeps the
        // weights below from dividing by almost nothing.
        if (std::fabs(area) < 1e-9f) return;
        // Flat shading from the triangle's own normal and a low sun.
        const float* v = m.vertices.data();
        Vector3 a(v[i0 * 3], v[i0 * 3 + 1], v[i0 * 3 + 2]);
        Vector3 b(v[i1 * 3], v[i1 * 3 + 1], v[i1 * 3 + 2]);
        Vector3 c(v[i2 * 3], v[i2 * 3 + 1], v[i2 * 3 + 2]);
        Vector3 n = Vector3::Normalize(Vector3::Cross(b - a, c - a));
        const Vector3 sun = Vector3::Normalize(Vector3(-0.4f, 1.0f, 0.3f));
        // fabs lights a triangle the same whichever way it is wound. The shade runs from 0.6 to 1;
        // level ground gets about 0.96.
        float shade = 0.6f + 0.4f * std::max(0.0f, std::fabs(Vector3::Dot(n, sun)));
        float col[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int ch = 0; ch < 3; ++ch)
                col[ch] += m.colors[idx[k] * 4 + ch] / 3.0f;
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
        int x1 =
            std::min(image.width - 1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
        int y1 = std::min(image.height - 1,
                          static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float sx = x + 0.5f, sy = y + 0.5f;
                // Barycentric weights at the pixel's centre. Dividing by the signed area makes all
                // three positive inside the triangle for either winding.
                float w0 = ((px[1] - sx) * (py[2] - sy) - (px[2] - sx) * (py[1] - sy)) / area;
                float w1 = ((px[2] - sx) * (py[0] - sy) - (px[0] - sx) * (py[2] - sy)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float height = w0 * h[0] + w1 * h[1] + w2 * h[2];
                float& d = depth[static_cast<size_t>(y) * image.width + x];
                // On equal heights the earlier triangle stays, so the order of the meshes decides
                // between coplanar surfaces.
                if (height <= d) continue;
                d = height;
                Put(x, y, col[0] * shade, col[1] * shade, col[2] * shade);
            }
        }
    }

    // The radius is in pixels, so dots keep their size at any map scale.
    void Dot(const Vector3& p, int radius, float r, float g, float b) {
        int cx = static_cast<int>(Px(p.x)), cy = static_cast<int>(Py(p.z));
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius) Put(cx + x, cy + y, r, g, b);
    }

    void Line(const Vector3& a, const Vector3& b, float r, float g, float bl) {
        float ax = Px(a.x), ay = Py(a.z), bx = Px(b.x), by = Py(b.z);
        // At least one step per pixel along the longer axis leaves no holes: ends 10 columns and 3
        // rows apart take 10 steps. The minimum of 1 avoids dividing by zero when the ends
        // coincide.
        int steps = std::max(
            1, static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(i) / steps;
            Put(static_cast<int>(ax + (bx - ax) * t), static_cast<int>(ay + (by - ay) * t), r, g,
                bl);
        }
    }

    // Outlines the footprint only, leaving out size.y; the corners run round the rectangle in
    // order, so consecutive ones share a side.
    void Box(const Marker& m, float r, float g, float b) {
        Vector3 hx = m.rotation * Vector3(0.5f * m.size.x, 0, 0);
        Vector3 hz = m.rotation * Vector3(0, 0, 0.5f * m.size.z);
        Vector3 c[4] = {m.position - hx - hz, m.position + hx - hz, m.position + hx + hz,
                        m.position - hx + hz};
        for (int i = 0; i < 4; ++i)
            Line(c[i], c[(i + 1) % 4], r, g, b);
    }
};

}

Image TrackPreview::Draw(const std::vector<const MeshData*>& meshes, const TrackLayout& layout,
                         int size) {
    Canvas canvas;
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (const MeshData* m : meshes) {
        for (size_t i = 0; i + 2 < m->vertices.size(); i += 3) {
            minX = std::min(minX, m->vertices[i]), maxX = std::max(maxX, m->vertices[i]);
            minZ = std::min(minZ, m->vertices[i + 2]), maxZ = std::max(maxZ, m->vertices[i + 2]);
        }
    }
    // The limits are still crossed when no mesh has a vertex, so there is nothing to scale.
    if (minX > maxX) return canvas.image;
    float extent = std::max(maxX - minX, maxZ - minZ);
    // The longer side gets `size` pixels: 800 x 400 m at size 1000 gives a scale of 1.25 and an
    // image of 1000 x 500.
    canvas.scale = size / extent;
    canvas.minX = minX;
    canvas.maxZ = maxZ;
    canvas.image.Resize(std::max(1, static_cast<int>(std::ceil((maxX - minX) * canvas.scale))),
                        std::max(1, static_cast<int>(std::ceil((maxZ - minZ) * canvas.scale))));
    // Starts at the lowest float so that ground below height zero is still painted.
    canvas.depth.assign(static_cast<size_t>(canvas.image.width) * canvas.image.height,
                        -std::numeric_limits<float>::max());
    for (const MeshData* m : meshes)
        for (size_t t = 0; t + 2 < m->triangles.size(); t += 3)
            canvas.Triangle(*m, m->triangles[t], m->triangles[t + 1], m->triangles[t + 2]);

    for (const auto& z : layout.brakeZones)
        canvas.Box(z, 1.0f, 0.55f, 0.0f);
    // Speed traps come out magenta, other checkpoints cyan.
    for (const auto& c : layout.checkpoints)
        canvas.Box(c, c.speedTrap ? 1.0f : 0.0f, c.speedTrap ? 0.2f : 0.9f, 1.0f);
    canvas.Box(layout.finishLine, 1.0f, 1.0f, 1.0f);
    for (const auto& w : layout.waypoints)
        canvas.Dot(w.position, 2, 1.0f, 0.9f, 0.1f);
    for (const auto& g : layout.grid)
        canvas.Dot(g.position, 2, 0.2f, 0.4f, 1.0f);
    canvas.Dot(layout.timeTrialStart.position, 3, 1.0f, 1.0f, 1.0f);
    for (const auto& c : layout.filmingPoints)
        canvas.Dot(c.position, 3, 0.6f, 0.2f, 0.9f);
    return canvas.image;
}

bool TrackPreview::WritePng(const Image& image, const std::string& path, std::string* error) {
    return engine::Graphics::SavePNG(image, path, error);
}

}
