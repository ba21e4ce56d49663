/*
 * Works out level indexes, display texts and career rewards from plain values, without touching
 * the scene. CompleteLevel is the only function here that changes its input.
 */
#include "career/LevelRules.h"

#include <cmath>
#include <limits>

namespace leanline {

namespace {

// Subtracting from the maximum keeps the test itself from overflowing; a sum that is too large
// stops at the maximum.
int AddClamped(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
    return a + b;
}

std::string TwoDigits(long long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}

int LevelRules::LevelToPlay(int storedIndex, int levelCount) {
    if (levelCount <= 0) return -1;
    if (storedIndex < 0) return 0;
    return storedIndex >= levelCount ? levelCount - 1 : storedIndex;
}

std::string LevelRules::CountdownText(float secondsLeft) {
    // Whole milliseconds, as a time span keeps them; below zero reads as zero.
    long long ms =
        secondsLeft > 0.0f ? static_cast<long long>(std::floor(secondsLeft * 1000.0)) : 0;
    // 65.25 s is 65250 ms and reads "01:05". Rounding down means the last second already reads
    // "00:00".
    long long minutes = (ms / 60000) % 60;
    long long seconds = (ms / 1000) % 60;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string LevelRules::ProgressText(float progress) {
    return std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

std::string LevelRules::LevelEvent(int number, const std::string& what) {
    return "level_" + std::to_string(number) + "_" + what;
}

bool LevelRules::CompleteLevel(GameData& record, int reward) {
    record.coins = AddClamped(record.coins, reward);
    record.currentLevel = AddClamped(record.currentLevel, 1);
    // With 3 levels unlocked, completing index 2 moves currentLevel to 3 and unlocks a fourth.
    // Completing index 0 again moves it to 1 and returns false.
    if (record.currentLevel < record.unlockedLevels) return false;
    record.unlockedLevels = AddClamped(record.unlockedLevels, 1);
    return true;
}

}
