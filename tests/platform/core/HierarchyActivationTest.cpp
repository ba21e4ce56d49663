/*
 * Tests what a component's hooks see of the objects below it while a whole tree is switched on or
 * off. Trees are built dormant, so no hook runs until Activate is called on the root. A counting
 * component stores how many active objects lie below it when each hook runs, and the tests compare
 * those numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Counts the objects below it that are active, from its own hooks.
class ChildCounter : public Behaviour {
public:
    // -1 means that the hook has not run, which keeps it apart from a count of 0.
    int onAwake = -1, onEnable = -1, onDisable = -1;
    bool destroyFirstChildOnAwake = false;
    int ActiveBelow() const {
        int count = 0;
        // The search includes the object's own Transform, which is skipped, and leaves out
        // inactive objects. One Transform per object makes this a count of objects.
        for (Transform* t : GetComponentsInChildren<Transform>())
            if (t->gameObject() != gameObject()) ++count;
        return count;
    }
    void Awake() override {
        // Counted before the child is destroyed, so the stored number still includes it.
        onAwake = ActiveBelow();
        if (destroyFirstChildOnAwake && transform()->childCount() > 0)
            World::current()->DestroyImmediate(transform()->GetChild(0)->gameObject());
    }
    void OnEnable() override { onEnable = ActiveBelow(); }
    void OnDisable() override { onDisable = ActiveBelow(); }
};

class HierarchyActivationTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

// A tree loaded from a scene file wakes up at once: a parent's hooks already
// see the children below it active, and going to sleep, already inactive.
TEST_F(HierarchyActivationTest, ParentsSeeTheirWholeSubtreeInItsNewState) {
    GameObject* root = world.world().CreateDormant("Circuit", nullptr, -1);
    auto* counter = root->AddComponent<ChildCounter>();
    GameObject* a = world.world().CreateDormant("A", root, -1);
    world.world().CreateDormant("A1", a, -1);
    world.world().CreateDormant("B", root, -1);
    auto* childCounter = a->AddComponent<ChildCounter>();
    world.world().Activate(*root);
    // Below the root are A, A1 and B, which makes 3, although the root's Awake comes before
    // theirs. Below A there is only A1.
    EXPECT_EQ(counter->onAwake, 3);
    EXPECT_EQ(counter->onEnable, 3);
    EXPECT_EQ(childCounter->onAwake, 1);

    root->SetActive(false);
    // A 0 shows that OnDisable ran and found the subtree already inactive; children switched off
    // one after another would give a higher number.
    EXPECT_EQ(counter->onDisable, 0);
    EXPECT_EQ(childCounter->onDisable, 0);
    root->SetActive(true);
    EXPECT_EQ(counter->onEnable, 3);
}

TEST_F(HierarchyActivationTest, AHookMayDestroyAnObjectStillWaitingToWake) {
    GameObject* root = world.world().CreateDormant("Root", nullptr, -1);
    auto* counter = root->AddComponent<ChildCounter>();
    counter->destroyFirstChildOnAwake = true;
    GameObject* doomed = world.world().CreateDormant("Doomed", root, -1);
    auto* doomedCounter = doomed->AddComponent<ChildCounter>();
    (void)doomedCounter;
    world.world().CreateDormant("Kept", root, -1)->AddComponent<ChildCounter>();
    world.world().Activate(*root);
    // Both Doomed and Kept were active when the root counted, before it destroyed the first.
    EXPECT_EQ(counter->onAwake, 2);
    ASSERT_EQ(root->transform()->childCount(), 1);
    auto* kept = root->transform()->GetChild(0)->gameObject()->GetComponent<ChildCounter>();
    ASSERT_NE(kept, nullptr);
    // Being 0 and not -1 proves that Kept still woke up, although its sibling vanished during the
    // activation.
    EXPECT_EQ(kept->onAwake, 0);
    EXPECT_TRUE(kept->gameObject()->activeInHierarchy());
}

}
}
