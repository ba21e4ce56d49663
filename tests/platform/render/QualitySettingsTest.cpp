/*
 * Checks that the quality level is clamped to its named range and that listeners hear of changes.
 * The level is static, so the fixture resets it on both sides of each test.
 */
#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, StartsHighAndClampsLevels) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Three names allow levels 0 to 2, so 7 becomes 2 and -1 becomes 0.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(QualitySettingsTest, ListenersHearEveryChangeUntilRemoved) {
    std::vector<std::pair<int, bool>> heard;
    int id = QualitySettings::AddChangeListener(
        [&](int level, bool expensive) { heard.emplace_back(level, expensive); });
    QualitySettings::SetQualityLevel(1, false);
    QualitySettings::SetQualityLevel(9);
    QualitySettings::RemoveChangeListener(id);
    QualitySettings::SetQualityLevel(0);
    // Listeners get the clamped level, 2 for 9, and the flag is true when left out.
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
}

}
}
