/*
 * Backs the menu's buttons: scene loading behind an existence check, so an unknown name logs an
 * error instead, and quitting with exit code 0.
 */
#include "race_ui/MenuSceneActions.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/SceneManager.h"

namespace leanline {

void MenuSceneActions::LoadScene(const std::string& scene) {
    if (!engine::SceneManager::SceneExists(scene)) {
        engine::Debug::LogError("Menu: there is no scene \"" + scene + "\" to load");
        return;
    }
    engine::SceneManager::LoadScene(scene);
}

void MenuSceneActions::Quit() {
    engine::Application::Quit(0);
}

}
