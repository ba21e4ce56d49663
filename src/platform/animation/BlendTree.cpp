/*
 * Turns parameter values into one weight per child, then mixes the children's poses by those
 * weights. Evaluate gets the list from Weights, which picks the rule for the tree's kind, and
 * samples just the children that count before handing them to SkeletonPose::Blend. Nothing is kept
 * between calls, and a weight's index is its child's index.
 */
#include "platform/animation/BlendTree.h"

#include <algorithm>
#include <limits>

namespace engine {

void BlendTree::Weights1D(const std::vector<Child>& children, float x, std::vector<float>& out) {
    const size_t n = children.size();
    out.assign(n, 0.0f);
    if (n == 0) return;
    // The nearest child at or below x and the nearest above it.
    int below = -1, above = -1;
    for (size_t i = 0; i < n; ++i) {
        const float p = children[i].position.x;
        // Children may come in any order. The strict comparison lets the first of several children
        // at the same position win.
        if (p <= x && (below < 0 || p > children[static_cast<size_t>(below)].position.x))
            below = static_cast<int>(i);
        if (p > x && (above < 0 || p < children[static_cast<size_t>(above)].position.x))
            above = static_cast<int>(i);
    }
    // With no neighbour on one side, x lies beyond an end or exactly on the highest position, and
    // that end child takes the whole weight.
    if (below < 0 || above < 0) {
        out[static_cast<size_t>(below < 0 ? above : below)] = 1.0f;
        return;
    }
    const float a = children[static_cast<size_t>(below)].position.x;
    const float b = children[static_cast<size_t>(above)].position.x;
    // Here a <= x < b, so the divisor is above zero. With children at 0 and 2 and x = 0.5, f is
    // 0.25 and the weights are 0.75 and 0.25.
    const float f = (x - a) / (b - a);
    out[static_cast<size_t>(below)] = 1.0f - f;
    out[static_cast<size_t>(above)] = f;
}

void BlendTree::Weights2D(const std::vector<Child>& children, Vector2 p, std::vector<float>& out) {
    const size_t n = children.size();
    out.assign(n, 0.0f);
    if (n == 0) return;
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 pi = children[i].position;
        float w = 1.0f;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const Vector2 d = children[j].position - pi;
            const float len2 = Vector2::Dot(d, d);
            // Two children at the same point have no direction between them, and dividing by len2
            // would fail. Skipped, they get equal weights.
            if (len2 <= 0.0f) continue;
            // Falls from 1 at this child to 0 at child j, measured along the line between them.
            // For children at (0,0) and (2,0) and p = (0.5,0), the first gets 1 - 1/4 = 0.75 and
            // the second 1 - 3/4 = 0.25.
            w = std::min(w, 1.0f - Vector2::Dot(p - pi, d) / len2);
        }
        out[i] = std::max(w, 0.0f);
        total += out[i];
    }
    if (total <= 0.0f) {
        // Outside every band (far beyond the poses): the nearest pose.
        size_t best = 0;
        float bestDist = std::numeric_limits<float>::max();
        for (size_t i = 0; i < n; ++i) {
            const Vector2 d = children[i].position - p;
            if (Vector2::Dot(d, d) < bestDist) bestDist = Vector2::Dot(d, d), best = i;
        }
        out[best] = 1.0f;
        return;
    }
    for (float& w : out)
        w /= total;
}

void BlendTree::Weights(float x, float y, std::vector<float>& out) const {
    switch (kind) {
        case Kind::Single:
            out.assign(children.size(), 0.0f);
            if (!out.empty()) out[0] = 1.0f;
            return;
        case Kind::Simple1D:
            Weights1D(children, x, out);
            return;
        case Kind::Freeform2D:
            Weights2D(children, {x, y}, out);
            return;
    }
}

SkeletonPose BlendTree::Evaluate(float x, float y, float seconds) const {
    std::vector<float> weights;
    Weights(x, y, weights);
    std::vector<SkeletonPose> sampled;
    std::vector<const SkeletonPose*> poses;
    std::vector<float> used;
    sampled.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        // A child without a pose drops out here, and Blend divides by the weight that is left, so
        // the others take over its share.
        if (weights[i] <= 0.0f || !children[i].pose) continue;
        sampled.push_back(children[i].pose->Sample(seconds));
        used.push_back(weights[i]);
    }
    // Pointers are taken once `sampled` has stopped growing, since a reallocation would leave them
    // dangling.
    for (const SkeletonPose& s : sampled)
        poses.push_back(&s);
    return SkeletonPose::Blend(poses.data(), used.data(), static_cast<int>(poses.size()));
}

}
