/*
 * Registers the platform's components, then runs the tests through GoogleTest.
 */
#include <gtest/gtest.h>

#include "platform/PlatformComponents.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::RegisterPlatformComponents();
    return RUN_ALL_TESTS();
}
