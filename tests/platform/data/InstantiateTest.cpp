/*
 * Checks copying a tree of objects, both from a live object and from a prefab file. A test
 * component holds references to objects inside and outside its tree, which shows what a copy does
 * with each: references into the tree are redirected to the matching parts of the copy, and others
 * keep their target. The component is registered by name once for the suite, since the prefab file
 * refers to it by that name.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// A component that points inside and outside its own tree.
class Linker : public Behaviour {
public:
    Ref<GameObject> target;
    Ref<Transform> wheel;
    std::vector<Ref<Linker>> peers;
    int counter = 0;  // runtime state, not authored

    // Lists the authored fields by the names that a prefab file uses for them; the counter is left
    // out because files do not set it.
    static void Reflect(FieldList<Linker>& f) {
        f.Field("target", &Linker::target);
        f.Field("wheel", &Linker::wheel);
        f.Field("peers", &Linker::peers);
    }
};

class InstantiateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ComponentRegistry::Register<Linker>("TestLinker"); }
    test::TestWorld world;
};

TEST_F(InstantiateTest, ReferencesIntoTheTreeFollowTheCopyOthersStay) {
    GameObject* outside = world.Create("Outside");
    GameObject* root = world.Create("Bike");
    GameObject* wheel = world.Create("Wheel", root);
    GameObject* rider = world.Create("Rider", root);
    auto* a = root->AddComponent<Linker>();
    auto* b = rider->AddComponent<Linker>();
    a->target = outside;
    a->wheel = wheel->transform();
    // Points at a component on a child and at itself, so the copy can only be linked up once all
    // its parts exist.
    a->peers = {b, a};
    a->counter = 7;
    b->target = root;
    wheel->transform()->SetLocalPosition({0, 0.3f, 1.2f});
    root->transform()->SetPosition({10, 0, 0});

    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Bike(Clone)");
    EXPECT_EQ(copy->transform()->childCount(), 2);
    GameObject* copyWheel = copy->transform()->Find("Wheel")->gameObject();
    GameObject* copyRider = copy->transform()->Find("Rider")->gameObject();
    EXPECT_EQ(copyWheel->name, "Wheel") << "only the root gets the (Clone) suffix";
    auto* ca = copy->GetComponent<Linker>();
    auto* cb = copyRider->GetComponent<Linker>();
    EXPECT_EQ(ca->target.get(), outside) << "outside references stay";
    EXPECT_EQ(ca->wheel.get(), copyWheel->transform());
    ASSERT_EQ(ca->peers.size(), 2u);
    // The order of the list is kept, and each entry now points into the copy.
    EXPECT_EQ(ca->peers[0].get(), cb);
    EXPECT_EQ(ca->peers[1].get(), ca);
    EXPECT_EQ(cb->target.get(), copy);
    EXPECT_EQ(ca->counter, 7) << "runtime state is copied too";
    EXPECT_EQ(copy->transform()->position(), Vector3(10, 0, 0));
    EXPECT_EQ(copyWheel->transform()->localPosition(), Vector3(0, 0.3f, 1.2f));
}

TEST_F(InstantiateTest, PlacedCopyOfATemplateWakesAtItsPlace) {
    test::TempFolder assets;
    // The reference to the tip is written as a path that starts with the root's own name.
    assets.Write("prefabs/Cone.json", R"({
        "name": "Cone", "tag": "Respawn",
        "children": [ { "name": "Tip", "transform": { "position": [0, 1, 0] } } ],
        "components": [ { "type": "TestLinker", "fields": { "wheel": "Cone/Tip" } } ]
    })");
    // Must come before the load, which finds prefabs/Cone.json under this folder from the name
    // "Cone" alone.
    Application::SetAssetsPath(assets.path());
    auto prefab = Assets::Load<Prefab>("Cone");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(world.world().FindObjectsOfType<Linker>(true).size(), 0u)
        << "templates are not part of the scene";
    GameObject* a =
        Instantiate(AssetRef<Prefab>(prefab), Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
    GameObject* b = Instantiate(AssetRef<Prefab>(prefab));
    EXPECT_EQ(a->tag, "Respawn");
    auto* link = a->GetComponent<Linker>();
    EXPECT_EQ(link->wheel->gameObject()->root(), a);
    // The tip is 1 above the root on the y axis, so the turn about y leaves it there and only the
    // shift by 5 shows.
    EXPECT_EQ(link->wheel->position(), Vector3(5, 1, 0));
    // Each copy has its own tip, and neither refers to the other's.
    EXPECT_NE(b->GetComponent<Linker>()->wheel.get(), link->wheel.get());
    EXPECT_EQ(world.world().FindObjectsOfType<Linker>().size(), 2u);
}

}
}
