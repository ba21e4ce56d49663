/*
 * Checks when the touch buttons are shown. Each case builds one switch and feeds it frames in
 * order, because with the Auto setting the answer carries over to frames without input. Always and
 * Never ignore what was used. A second test covers reading the setting from its preference text.
 */
#include "control/TouchPanelSwitch.h"

#include <gtest/gtest.h>

#include <vector>

namespace leanline {
namespace {

using Setting = TouchPanelSwitch::Setting;

// The first two values are the input of one frame, the third is the answer expected for it.
struct Frame {
    bool touched, keysOrPad, shown;
};

struct Case {
    const char* what;
    // Decides what Auto answers before there is any input: true shows the buttons on the first
    // idle frame, false hides them.
    bool touchScreenFirst;
    Setting setting;
    std::vector<Frame> frames;
};

TEST(TouchPanelSwitchTest, ShowsWhileTouchIsInUse) {
    const std::vector<Case> cases = {
        {"desktop: hidden until a finger touches, hidden again by keys",
         false,
         Setting::Auto,
         {{false, false, false}, {true, false, true}, {false, false, true}, {false, true, false}}},
        {"phone: shown from the start, a pad hides it, a touch brings it back",
         true,
         Setting::Auto,
         {{false, false, true}, {false, true, false}, {true, false, true}}},
        {"a frame with both keeps the buttons", false, Setting::Auto, {{true, true, true}}},
        {"always", false, Setting::Always, {{false, true, true}, {false, false, true}}},
        {"never", true, Setting::Never, {{true, false, false}, {false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchPanelSwitch s(c.touchScreenFirst);
        for (const Frame& f : c.frames)
            EXPECT_EQ(s.Update(c.setting, f.touched, f.keysOrPad), f.shown);
    }
}

TEST(TouchPanelSwitchTest, PreferenceValues) {
    EXPECT_EQ(TouchPanelSwitch::FromPreference("Always"), Setting::Always);
    EXPECT_EQ(TouchPanelSwitch::FromPreference("Never"), Setting::Never);
    EXPECT_EQ(TouchPanelSwitch::FromPreference("Auto"), Setting::Auto);
    EXPECT_EQ(TouchPanelSwitch::FromPreference(""), Setting::Auto);
    // The match is case sensitive, so this spelling is not recognised and falls back to Auto.
    EXPECT_EQ(TouchPanelSwitch::FromPreference("always"), Setting::Auto);
}

}
}
