#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// An interface a component may implement besides its component base.
class Scorer {
public:
    virtual ~Scorer() = default;
    virtual int Score() const = 0;
};

class Base : public Behaviour {
public:
    int id = 0;
    static void Reflect(FieldList<Base>& f) { f.Field("id", &Base::id); }
};

class Derived : public Base, public Scorer {
public:
    int points = 10;
    int Score() const override { return points; }
    static void Reflect(FieldList<Derived>& f) { f.Field("points", &Derived::points); }
};

class Other : public Behaviour {};

// Looks a component up after Awake ran elsewhere on the object: the remembered
// answers must follow components added during the lifecycle too.
class Probe : public Behaviour {
public:
    Base* seenAtAwake = nullptr;
    void Awake() override { seenAtAwake = GetComponent<Base>(); }
};

// What the lookups return, against the uncached scan of GetComponents.
template <class T>
T* Scan(const GameObject& go) {
    std::vector<T*> all = go.GetComponents<T>();
    return all.empty() ? nullptr : all.front();
}

void ExpectLookupsMatchAScan(const GameObject& go) {
    EXPECT_EQ(go.GetComponent<Base>(), Scan<Base>(go));
    EXPECT_EQ(go.GetComponent<Derived>(), Scan<Derived>(go));
    EXPECT_EQ(go.GetComponent<Scorer>(), Scan<Scorer>(go));
    EXPECT_EQ(go.GetComponent<Other>(), Scan<Other>(go));
    EXPECT_EQ(go.GetComponent<Behaviour>(), Scan<Behaviour>(go));
    EXPECT_EQ(go.GetComponent<Transform>(), go.transform());
}

class ComponentLookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Register<Base>("LookupTestBase");
        ComponentRegistry::Register<Derived>("LookupTestDerived");
    }
    test::TestWorld world;
};

TEST_F(ComponentLookupTest, FirstMatchInListOrderIncludingDerivedAndInterfaceTypes) {
    GameObject* go = world.Create("Bike");
    EXPECT_EQ(go->GetComponent<Scorer>(), nullptr);
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    auto* derived = go->AddComponent<Derived>();
    auto* base = go->AddComponent<Base>();
    // Asked before and after the additions: the earlier "none" is not kept.
    EXPECT_EQ(go->GetComponent<Base>(), derived);
    EXPECT_EQ(go->GetComponent<Scorer>(), static_cast<Scorer*>(derived));
    EXPECT_EQ(go->GetComponent<Scorer>()->Score(), 10);
    EXPECT_EQ(go->GetComponent<const Derived>(), derived);
    EXPECT_EQ(go->GetComponents<Base>(), (std::vector<Base*>{derived, base}));
    ExpectLookupsMatchAScan(*go);
}

TEST_F(ComponentLookupTest, DestroyAndDestroyImmediateAreSeenAtOnce) {
    GameObject* go = world.Create("Bike");
    auto* first = go->AddComponent<Derived>();
    auto* second = go->AddComponent<Derived>();
    auto* base = go->AddComponent<Base>();
    ASSERT_EQ(go->GetComponent<Base>(), first);

    // A deferred destroy hides the component from lookups before it is removed.
    Object::Destroy(first);
    EXPECT_EQ(go->GetComponent<Base>(), second);
    EXPECT_EQ(go->GetComponent<Scorer>(), static_cast<Scorer*>(second));
    ExpectLookupsMatchAScan(*go);
    world.Step();
    EXPECT_EQ(go->components().size(), 3u);
    EXPECT_EQ(go->GetComponent<Derived>(), second);

    Object::DestroyImmediate(second);
    EXPECT_EQ(go->GetComponent<Base>(), base);
    EXPECT_EQ(go->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(go->GetComponent<Scorer>(), nullptr);
    ExpectLookupsMatchAScan(*go);

    // A component added in place of a removed one is found again.
    auto* again = go->AddComponent<Derived>();
    EXPECT_EQ(go->GetComponent<Derived>(), again);
    EXPECT_EQ(go->GetComponent<Base>(), base);
    ExpectLookupsMatchAScan(*go);
}

// Destroying an object marks its components one by one as their OnDestroy
// runs; a component destroyed earlier is no longer found by the later ones.
TEST_F(ComponentLookupTest, DestroyingTheObjectHidesItsComponentsFromEachOther) {
    struct Watcher : Behaviour {
        bool* sawDerived = nullptr;
        void OnDestroy() override { *sawDerived = GetComponent<Derived>() != nullptr; }
    };
    GameObject* go = world.Create("Bike");
    go->AddComponent<Derived>();
    bool sawDerived = true;
    go->AddComponent<Watcher>()->sawDerived = &sawDerived;
    ASSERT_NE(go->GetComponent<Derived>(), nullptr);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(sawDerived);
}

TEST_F(ComponentLookupTest, CopiesAnswerWithTheirOwnComponents) {
    GameObject* original = world.Create("Bike");
    auto* derived = original->AddComponent<Derived>();
    derived->points = 14;
    ASSERT_EQ(original->GetComponent<Scorer>()->Score(), 14);

    GameObject* copy = world.world().Instantiate(*original);
    Derived* copied = copy->GetComponent<Derived>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, derived);
    EXPECT_EQ(copy->GetComponent<Scorer>(), static_cast<Scorer*>(copied));
    EXPECT_EQ(copy->GetComponent<Scorer>()->Score(), 14);
    EXPECT_EQ(original->GetComponent<Derived>(), derived);
    ExpectLookupsMatchAScan(*copy);
}

TEST_F(ComponentLookupTest, LookupsDuringAwakeSeeComponentsAddedBefore) {
    GameObject* go = world.Create("Bike");
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    auto* early = go->AddComponent<Probe>();
    EXPECT_EQ(early->seenAtAwake, nullptr);
    auto* base = go->AddComponent<Base>();
    auto* late = go->AddComponent<Probe>();
    EXPECT_EQ(late->seenAtAwake, base);
    EXPECT_EQ(early->GetComponent<Base>(), base);
}

// The scene-wide lookups answer from lists kept per type: after each change to
// the scene they must give what a scan of every object gives.
TEST_F(ComponentLookupTest, SceneWideLookupsFollowEveryChangeToTheScene) {
    World& w = world.world();
    auto scan = [&](bool includeInactive) {
        std::vector<Base*> out;
        for (GameObject* go : w.objects()) {
            if (!go || !go->isLive() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (Base* b : go->GetComponents<Base>())
                if (includeInactive || b->enabled()) out.push_back(b);
        }
        return out;
    };
    GameObject* first = world.Create("First");
    GameObject* second = world.Create("Second");
    Derived* derived = nullptr;
    Base* base = nullptr;
    GameObject* copy = nullptr;
    const struct {
        const char* change;
        std::function<void()> apply;
        std::size_t active, all;  // Base components found without and with inactive ones
    } steps[] = {
        {"none yet", [] {}, 0, 0},
        {"added", [&] { derived = second->AddComponent<Derived>(); }, 1, 1},
        {"added to an earlier object", [&] { base = first->AddComponent<Base>(); }, 2, 2},
        {"disabled", [&] { base->SetEnabled(false); }, 1, 2},
        {"object deactivated", [&] { second->SetActive(false); }, 0, 2},
        {"object activated", [&] { second->SetActive(true); }, 1, 2},
        {"copied", [&] { copy = w.Instantiate(*second); }, 2, 3},
        {"destroy pending", [&] { Object::Destroy(derived); }, 1, 2},
        {"destroyed at the frame's end", [&] { world.Step(); }, 1, 2},
        {"object destroyed", [&] { Object::DestroyImmediate(copy); }, 0, 1},
        {"enabled again", [&] { base->SetEnabled(true); }, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(w.FindObjectsOfType<Base>(), scan(false));
        EXPECT_EQ(w.FindObjectsOfType<Base>(true), scan(true));
        EXPECT_EQ(w.FindObjectsOfType<Base>().size(), step.active);
        EXPECT_EQ(w.FindObjectsOfType<Base>(true).size(), step.all);
        const std::vector<Base*> active = scan(false);
        EXPECT_EQ(w.FindObjectOfType<Base>(), active.empty() ? nullptr : active.front());
        // Through an interface: the same object, as that type.
        Scorer* scoring = nullptr;
        for (Base* b : active)
            if ((scoring = dynamic_cast<Scorer*>(b))) break;
        EXPECT_EQ(w.FindObjectOfType<Scorer>(), scoring);
    }
}

}
}
