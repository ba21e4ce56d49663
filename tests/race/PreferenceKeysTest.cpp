/*
 * Checks that stored preference keys cannot collide and that per-track and per-vehicle keys keep
 * their exact spelling.
 */
#include "race/PreferenceKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace leanline {
namespace {

TEST(PreferenceKeysTest, EveryFixedKeyHasItsOwnSpelling) {
    std::set<std::string_view> seen;
    for (const auto& key : PreferenceKeys::kFixedKeys)
        EXPECT_TRUE(seen.insert(key.name).second) << key.name;
    EXPECT_EQ(PreferenceKeys::ConsentGiven.name, "CONSENT_GIVEN");
    EXPECT_EQ(PreferenceKeys::MasterVolume.absent, 1.0f);
}

TEST(PreferenceKeysTest, BuiltKeysJoinTheirParts) {
    // The name goes before the fixed part for Unlocked but after it for BestTimeFloat and
    // BodyColor.
    EXPECT_EQ(PreferenceKeys::Unlocked.For("HarbourRing"), "HarbourRingUnlocked");
    EXPECT_EQ(PreferenceKeys::BestTimeFloat.For("HarbourRing"), "BestTimeFloatHarbourRing");
    EXPECT_EQ(PreferenceKeys::BodyColor.For("2SportBike"), "BodyColor2SportBike");
}

}
}
