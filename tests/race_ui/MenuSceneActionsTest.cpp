/*
 * Drives the menu's scene actions against the real Menu scene: an unknown scene name is logged and
 * leaves the menu active, a known one replaces it, and quitting raises a request with exit code 0.
 * Scene changes are checked after a world step.
 */
#include "race_ui/MenuSceneActions.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/data/SceneManager.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

TEST(MenuSceneActionsTest, LoadsANamedSceneRefusesAnUnknownOneAndQuits) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Menu", &error)) << error;
    auto* actions = world.world().FindObjectOfType<MenuSceneActions>();
    ASSERT_NE(actions, nullptr);

    actions->LoadScene("NoSuchTrack");
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
    EXPECT_TRUE(world.log().Contains("Menu: there is no scene \"NoSuchTrack\" to load"));

    actions->LoadScene("Demo");
    world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Demo");

    engine::Application::ClearQuitRequest();
    // A plain local object is enough, since quitting needs no scene or game object.
    MenuSceneActions quitter;
    quitter.Quit();
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 0);
    // The request is application-wide state, so it is cleared again for later tests.
    engine::Application::ClearQuitRequest();
}

}
}
