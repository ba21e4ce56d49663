/*
 * Instantiates one player bike and five opponents from their templates, steps the world once and
 * compares the textures their riders wear. SkinOf reads a bike's suit and helmet as texture names,
 * so skins can be compared as strings.
 */
#include "effects/RiderSkin.h"

#include <gtest/gtest.h>

#include <set>

#include "app/GameComponents.h"
#include "platform/data/Prefab.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

// Materials 0 and 1 both carry the suit texture and material 2 the helmet. A missing skin or
// renderer fails the test and gives two empty names instead of a null dereference.
std::pair<std::string, std::string> SkinOf(engine::GameObject* bike) {
    auto* skin = bike->transform()->Find("Chassis/Rider")->gameObject()->GetComponent<RiderSkin>();
    EXPECT_TRUE(skin && skin->_renderer);
    if (!skin || !skin->_renderer) return {};
    std::vector<engine::Material*> m = skin->_renderer->materials();
    EXPECT_EQ(m[0]->mainTexture(), m[1]->mainTexture());
    return {engine::Assets::NameOf(m[0]->mainTexture()),
            engine::Assets::NameOf(m[2]->mainTexture())};
}

TEST(RiderSkinTest, ThePlayerWearsTheFirstSkinAndAGridOfOpponentsDifferentOnes) {
    RegisterGameComponents();
    engine::test::TestWorld world;
    auto player = engine::Assets::Load<engine::Prefab>("SportBike_Player");
    auto opponent = engine::Assets::Load<engine::Prefab>("SportBike_Opponent");
    ASSERT_TRUE(player && opponent);
    engine::GameObject* mine = engine::Instantiate(engine::AssetRef<engine::Prefab>(player));
    std::vector<engine::GameObject*> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(engine::Instantiate(engine::AssetRef<engine::Prefab>(opponent)));
    world.Step();
    EXPECT_EQ(SkinOf(mine), std::make_pair(std::string("RiderSuit1"), std::string("RiderHelmet1")));
    std::set<std::string> suits;
    for (engine::GameObject* bike : others) {
        auto [suit, helmet] = SkinOf(bike);
        EXPECT_NE(suit, "RiderSuit1");
        // Cutting off "RiderSuit" (9 letters) and "RiderHelmet" (11) leaves the skin's number, so
        // "RiderSuit3" must come with "RiderHelmet3".
        EXPECT_EQ(suit.substr(9), helmet.substr(11));  // suit and helmet of one skin
        suits.insert(suit);
    }
    // Five distinct names from five opponents means that no two of them share a suit.
    EXPECT_EQ(suits.size(), 5u);
    // The shared materials keep the first skin.
    EXPECT_EQ(engine::Assets::NameOf(
                  engine::Assets::Load<engine::Material>("RiderHelmet")->mainTexture()),
              "RiderHelmet1");
}

}
}
