#pragma once

#include "platform/core/ComponentRegistry.h"

namespace leanline {

// Registers a game component under the one name it declares, `T::kTypeName`.
template <class T>
void RegisterComponent() {
    engine::ComponentRegistry::Register<T>(T::kTypeName);
}

}
