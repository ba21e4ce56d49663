#include "career/CareerComponents.h"

#include "career/DontDestroy.h"
#include "career/EnableDisableEventHandler.h"
#include "career/ScreenFader.h"
#include "career/ToggleOnClick.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/UIMethodRegistry.h"

namespace leanline {

void RegisterCareerComponents() {
    using engine::ComponentRegistry;
    using engine::ui::UIMethodRegistry;
    ComponentRegistry::Register<DontDestroy>("DontDestroy");
    ComponentRegistry::Register<EnableDisableEventHandler>("EnableDisableEventHandler");
    ComponentRegistry::Register<ToggleOnClick>("ToggleOnClick");
    ComponentRegistry::Register<ScreenFader>("ScreenFader");
    UIMethodRegistry::Register<EnableDisableEventHandler>(
        "EnableDisableEventHandler", "SetTimeScale", &EnableDisableEventHandler::SetTimeScale);
}

}
