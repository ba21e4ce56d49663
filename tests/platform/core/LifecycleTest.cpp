/*
 * Tests the order in which components receive their lifecycle calls as objects are created,
 * switched, updated and destroyed. A recording component appends each call to one global list,
 * world steps drive the frames, and the tests take the list and compare it with the expected
 * sequence. Taking also empties the list, so each comparison covers just the calls since the
 * previous one. The last tests cover references, delayed destruction and scene-wide lookups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Kept outside the components because the list has to survive them: OnDestroy is recorded just
// before its component goes away.
std::vector<std::string> g_calls;

// Records every lifecycle call as "name:Hook".
class Recorder : public Behaviour {
public:
    std::string label = "r";
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { g_calls.push_back(label + ":Awake"); }
    void OnEnable() override { g_calls.push_back(label + ":OnEnable"); }
    void Start() override { g_calls.push_back(label + ":Start"); }
    void FixedUpdate() override { g_calls.push_back(label + ":FixedUpdate"); }
    void Update() override {
        // Recorded before the callback runs, so calls the callback causes are listed after this
        // Update.
        g_calls.push_back(label + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ":OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, std::string label) {
    auto* r = go->AddComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Hands the calls over and leaves an empty list, so a test that skips a phase calls this just
    // to discard it.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    test::TestWorld world;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, OrderAcrossCreationActivationDeactivationAndDestruction) {
    GameObject* go = world.Create("A");
    // Awake runs when the component is added to an active object; the label is
    // set afterwards, so the first calls carry the default label.
    Recorder* r = AddRecorder(go, "a");
    EXPECT_EQ(Take(), (Calls{"r:Awake", "r:OnEnable"}));

    world.Step();
    // One step runs one fixed and one normal update here, and Start comes ahead of both.
    EXPECT_EQ(Take(), (Calls{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));

    go->SetActive(false);
    world.Step();
    go->SetActive(true);
    // A step was made between the two switches; with no update listed between the calls, it left
    // the inactive object alone.
    EXPECT_EQ(Take(), (Calls{"a:OnDisable", "a:OnEnable"}));

    r->SetEnabled(false);
    world.Step();
    EXPECT_EQ(Take(), (Calls{"a:OnDisable"}));
    r->SetEnabled(true);
    Take();

    Object::Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    world.Step();
    // An object waiting to be destroyed still takes part in the frame: it gets its three updates
    // first, then OnDisable and OnDestroy.
    EXPECT_EQ(Take(),
              (Calls{"a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationOnly) {
    GameObject* parent = world.Create("Parent");
    // Switched off before the child exists, so the child's component does not wake when added. The
    // label is therefore set before Awake, which is recorded as "c" and not "r".
    parent->SetActive(false);
    GameObject* child = world.Create("Child", parent);
    AddRecorder(child, "c");
    EXPECT_TRUE(Take().empty());
    world.Step();
    EXPECT_TRUE(Take().empty()) << "no calls at all inside an inactive parent";
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c:Awake", "c:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (Calls{"c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c:OnDisable", "c:OnEnable"})) << "Awake and Start run once";
}

TEST_F(LifecycleTest, DisabledComponentWakesButNeverStartsUntilEnabled) {
    GameObject* go = world.Create("A");
    // The object has to be inactive first; on an active one, Awake and OnEnable would run before
    // the component could be disabled.
    go->SetActive(false);
    Recorder* r = AddRecorder(go, "a");
    r->SetEnabled(false);
    go->SetActive(true);
    world.Step();
    // Awake depends only on the object being active, while OnEnable, Start and the updates also
    // need the component enabled.
    EXPECT_EQ(Take(), (Calls{"a:Awake"}));
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(),
              (Calls{"a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    GameObject* spawner = world.Create("Spawner");
    Recorder* r = AddRecorder(spawner, "s");
    r->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        AddRecorder(world.Create("Spawned"), "n");
    };
    world.Step();
    // The new component wakes inside the spawner's Update, so its two calls stand before the
    // spawner's LateUpdate, and it gets no LateUpdate of its own in this frame.
    EXPECT_EQ(Take(), (Calls{"r:Awake", "r:OnEnable", "s:Start", "s:FixedUpdate", "s:Update",
                             "r:Awake", "r:OnEnable", "s:LateUpdate"}))
        << "a component created in Update gets no update before its Start";
    world.Step();
    // Start runs ahead of the fixed updates of all objects. After that each phase goes through
    // both objects before the next phase begins.
    EXPECT_EQ(Take(), (Calls{"n:Start", "s:FixedUpdate", "n:FixedUpdate", "s:Update", "n:Update",
                             "s:LateUpdate", "n:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndEmptiesReferences) {
    GameObject* parent = world.Create("Parent");
    GameObject* child = world.Create("Child", parent);
    // A Ref becomes empty when its object is destroyed, so it can be tested afterwards; a plain
    // pointer would dangle.
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRef(AddRecorder(child, "c"));
    world.Step();
    Take();
    Object::Destroy(parent);
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    Calls calls = Take();
    // Only the parent was destroyed by the test, so this last call shows that destruction reached
    // the child's component.
    EXPECT_EQ(calls.back(), "c:OnDestroy");
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
    GameObject* a = world.Create("A");
    AddRecorder(a, "a");
    Ref<GameObject> ref(a);
    Object::DestroyImmediate(a);
    EXPECT_FALSE(ref);
    // No step was made: OnDisable and OnDestroy run inside DestroyImmediate itself.
    EXPECT_EQ(Take(), (Calls{"r:Awake", "r:OnEnable", "a:OnDisable", "a:OnDestroy"}));

    GameObject* b = world.Create("B");
    Ref<GameObject> bRef(b);
    Object::Destroy(b, 0.1f);
    // A frame lasts 0.02 s, so the delay of 0.1 s ends at five frames. Checking after four and six
    // avoids the exact limit, where rounding could decide.
    world.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(bRef);
    world.StepFrames(2);
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, SceneWideLookups) {
    GameObject* a = world.Create("Alpha");
    a->tag = "Player";
    GameObject* b = world.Create("Beta", a);
    AddRecorder(b, "b");
    GameObject* c = world.Create("Gamma");
    AddRecorder(c, "c");
    c->SetActive(false);
    EXPECT_EQ(GameObject::Find("Beta"), b);
    // A name with a slash is followed as a path from parent to child.
    EXPECT_EQ(GameObject::Find("Alpha/Beta"), b);
    EXPECT_EQ(GameObject::Find("Gamma"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    // Gamma is inactive, so only Beta's recorder is found; passing true includes inactive objects
    // and gives 2.
    EXPECT_EQ(world.world().FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.world().FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), b->GetComponent<Recorder>());
    // The search upwards begins at the object itself, so Beta's own Transform is found before
    // Alpha's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
}

}
}
