/*
 * Binds the race interface's C++ classes and some of their methods to the text names that authored
 * data refers to. The single function registers the component types first, then pairs method names
 * with member pointers, keyed by each class's kTypeName.
 */
#include "race_ui/RaceUIComponents.h"

#include "platform/ui/UIMethodRegistry.h"
#include "race/RegisterComponent.h"
#include "race_ui/AutoType.h"
#include "race_ui/DelayedCounter.h"
#include "race_ui/GaugeKeyLabel.h"
#include "race_ui/MenuSceneActions.h"
#include "race_ui/RaceUI.h"
#include "race_ui/TextAlpha.h"
#include "race_ui/TextBacking.h"

namespace leanline {

void RegisterRaceUIComponents() {
    RegisterComponent<RaceUI>();
    RegisterComponent<DelayedCounter>();
    RegisterComponent<AutoType>();
    RegisterComponent<TextAlpha>();
    RegisterComponent<TextBacking>();
    RegisterComponent<GaugeKeyLabel>();
    RegisterComponent<MenuSceneActions>();
    using engine::ui::UIMethodRegistry;
    // The quoted name is what an authored event has to match, so renaming the C++ method must
    // leave the string as it is. RaceUI methods without an entry here, such as ClearUI, are not
    // bound by this function.
    UIMethodRegistry::Register<RaceUI>(RaceUI::kTypeName, "PauseResume", &RaceUI::PauseResume);
    UIMethodRegistry::Register<DelayedCounter>(DelayedCounter::kTypeName, "CountFromOne",
                                               &DelayedCounter::CountFromOne);
    UIMethodRegistry::Register<RaceUI>(RaceUI::kTypeName, "Restart", &RaceUI::Restart);
    UIMethodRegistry::Register<RaceUI>(RaceUI::kTypeName, "Next", &RaceUI::Next);
    UIMethodRegistry::Register<RaceUI>(RaceUI::kTypeName, "Exit", &RaceUI::Exit);
    // Unlike the other RaceUI entries, this one takes a float argument.
    UIMethodRegistry::Register<RaceUI>(RaceUI::kTypeName, "StartCountDown",
                                       &RaceUI::StartCountDown);
    UIMethodRegistry::Register<AutoType>(AutoType::kTypeName, "StartTyping",
                                         &AutoType::StartTyping);
    UIMethodRegistry::Register<MenuSceneActions>(MenuSceneActions::kTypeName, "LoadScene",
                                                 &MenuSceneActions::LoadScene);
    UIMethodRegistry::Register<MenuSceneActions>(MenuSceneActions::kTypeName, "Quit",
                                                 &MenuSceneActions::Quit);
}

}
