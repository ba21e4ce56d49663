#include "app/GameComponents.h"

#include "app/DemoMover.h"
#include "platform/data/ComponentRegistry.h"

namespace leanline {

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DemoMover>("DemoMover");
}

}
