/*
 * Builds the game mode holder on the first call and returns that same object afterwards.
 */
#include "career/GameManager.h"

namespace leanline {

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

}
