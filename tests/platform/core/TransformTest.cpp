/*
 * Checks two things a transform keeps between calls: its remembered world pose and its changed
 * mark. Both tests build a chain of root, middle and leaf, then run a table of named steps in
 * order and compare every transform after each one. The steps build on each other, so a step
 * starts from the poses, parents and marks left by those before it, and reordering the table
 * changes what is expected.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// The world pose worked out afresh along the parent chain, without what
// position() and rotation() remember.
Vector3 FreshPosition(const Transform& t) {
    // Only one level is worked out here; the parent's TransformPoint carries the point the rest of
    // the way. A root has no parent, and its local position is its world position.
    return t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition();
}
Quaternion FreshRotation(const Transform& t) {
    // Climbs to the root and multiplies on the way back, parent on the left, since the child's
    // turn applies within the parent's frame.
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
bool Same(const Vector3& a, const Vector3& b) {
    // Compares with no tolerance, so a remembered pose that is even slightly off counts as
    // different.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// World poses are remembered between changes: after each change anywhere
// above, they must be what the chain gives now, to the bit.
TEST(TransformTest, WorldPosesFollowEveryChangeAboveThem) {
    test::TestWorld world;
    Transform* root = world.Create("Root")->transform();
    Transform* middle = world.Create("Middle", root->gameObject())->transform();
    Transform* leaf = world.Create("Leaf", middle->gameObject())->transform();
    // An offset away from the parent's origin, so that turning or scaling anything above also
    // moves the leaf.
    leaf->SetLocalPosition({0.0f, 0.5f, 1.0f});
    // The callbacks capture the local pointers by reference and run only in the loop below.
    // SetParent with true keeps the world pose by changing the local values.
    const struct {
        const char* change;
        std::function<void()> apply;
    } steps[] = {
        {"none", [] {}},
        {"root moved",
         [&] {
             root->SetPosition({3.0f, 1.0f, -2.0f});
         }},
        {"middle turned", [&] { middle->SetLocalRotation(Quaternion::Euler(0.0f, 30.0f, 10.0f)); }},
        {"root scaled",
         [&] {
             root->SetLocalScale({2.0f, 2.0f, 2.0f});
         }},
        {"middle placed",
         [&] {
             middle->SetPositionAndRotation({1.0f, 0.0f, 4.0f}, Quaternion::Euler(5, 60, 0));
         }},
        {"leaf moved to the root", [&] { leaf->SetParent(root, false); }},
        {"leaf back, keeping its pose", [&] { leaf->SetParent(middle, true); }},
        {"root turned", [&] { root->Rotate(Vector3::up, 45.0f); }},
        {"leaf set in world space",
         [&] {
             leaf->SetPositionAndRotation({-1.0f, 2.0f, 0.5f}, Quaternion::Euler(0, -20, 0));
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        // Asked before the change, so that a remembered pose is there to go stale.
        (void)leaf->position();
        (void)leaf->rotation();
        (void)middle->rotation();
        step.apply();
        // Transforms above the changed one are compared too, as they must keep their poses.
        for (const Transform* t : {root, middle, leaf}) {
            EXPECT_TRUE(Same(t->position(), FreshPosition(*t))) << t->gameObject()->name;
            EXPECT_TRUE(Same(t->rotation(), FreshRotation(*t))) << t->gameObject()->name;
        }
    }
    // The last step gave a world position under a scaled and turned chain, so the stored local
    // position has to lead back to it.
    EXPECT_EQ(leaf->position(), Vector3(-1.0f, 2.0f, 0.5f));
}

// A change shows on the transform and everything below it until each clears
// it; the physics layer reads it to pick up moves of colliders and bodies.
TEST(TransformTest, AChangeShowsBelowUntilClearedThere) {
    test::TestWorld world;
    Transform* root = world.Create("Root")->transform();
    Transform* middle = world.Create("Middle", root->gameObject())->transform();
    Transform* leaf = world.Create("Leaf", middle->gameObject())->transform();
    Transform* other = world.Create("Other")->transform();
    // Also serves as a step of the table, where it runs when that step is reached, not here.
    auto clearAll = [&] {
        for (Transform* t : {root, middle, leaf, other})
            t->ClearChanged();
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        // Marks travel downwards only: turning the middle marks the middle and the leaf but not
        // the root. Clearing acts on a single transform, so a cleared middle leaves both the root
        // and the leaf marked.
        bool root, middle, leaf, other;  // hasChanged() after it
    } steps[] = {
        {"none since made", [] {}, false, false, false, false},
        {"root moved",
         [&] {
             root->SetPosition({1, 0, 0});
         },
         true, true, true, false},
        {"middle cleared", [&] { middle->ClearChanged(); }, true, false, true, false},
        {"all cleared", clearAll, false, false, false, false},
        {"middle turned", [&] { middle->Rotate(Vector3::up, 10.0f); }, false, true, true, false},
        {"leaf cleared, root moved",
         [&] {
             // The comma runs left to right: the leaf is cleared first, so its mark afterwards can
             // only come from the root's move.
             leaf->ClearChanged(), root->SetPosition({2, 0, 0});
         },
         true, true, true, false},
        {"all cleared again", clearAll, false, false, false, false},
        {"leaf moved under other", [&] { leaf->SetParent(other); }, false, false, true, false},
        {"other scaled",
         [&] {
             // The leaf now sits under other. Its mark from the reparenting is cleared first, so
             // that the scale alone sets it again.
             leaf->ClearChanged(), other->SetLocalScale({2, 2, 2});
         },
         false, false, true, true},
        {"root moved, root and middle cleared",
         [&] {
             clearAll();
             // Reaches the middle but no longer the leaf, which has left this branch; once the
             // root and middle are cleared, no mark remains.
             root->SetPosition({3, 0, 0});
             root->ClearChanged();
             middle->ClearChanged();
         },
         false, false, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(root->hasChanged(), step.root);
        EXPECT_EQ(middle->hasChanged(), step.middle);
        EXPECT_EQ(leaf->hasChanged(), step.leaf);
        EXPECT_EQ(other->hasChanged(), step.other);
    }
    // A new child starts unmarked, even though its parent has moved before.
    Transform* fresh = world.Create("Fresh", root->gameObject())->transform();
    EXPECT_FALSE(fresh->hasChanged()) << "made after the root's move";
}

}
}
