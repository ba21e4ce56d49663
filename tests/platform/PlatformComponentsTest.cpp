/*
 * Looks up one component from each of several platform modules in the registry, by file name and
 * by C++ type, and expects both ways to agree.
 */
#include "platform/PlatformComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

struct Registered {
    // A type_index can be copied into the table, which the type_info returned by typeid cannot.
    std::string name;
    std::type_index type;
};

// One component of every module that registers its own, under its scene-file name.
TEST(PlatformComponentsTest, EveryModuleRegistersItsComponentsUnderTheirFileNames) {
    RegisterPlatformComponents();
    const Registered cases[] = {
        {"Transform", typeid(Transform)}, {"Rigidbody", typeid(Rigidbody)},
        {"Camera", typeid(Camera)},       {"AudioSource", typeid(AudioSource)},
        {"Canvas", typeid(ui::Canvas)},
    };
    for (const Registered& c : cases) {
        SCOPED_TRACE(c.name);
        const ComponentType* byName = ComponentRegistry::Find(c.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->type, c.type);
        // Compares addresses: both lookups must reach the same entry, not two equal ones.
        EXPECT_EQ(ComponentRegistry::Find(c.type), byName);
    }
}

}
}
