/*
 * Checks how a difficulty turns into driver gains. Easy, medium and hard each overwrite all four
 * gains, two with fixed values and two with random draws from the row's range. Custom and unknown
 * values must leave the gains alone and return false.
 */
#include "control/DifficultyTable.h"

#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace leanline {
namespace {

TEST(DifficultyTable, RowsAndRandomRanges) {
    struct Row {
        AiDifficulty difficulty;
        float accel, brake;
        float wanderMin, wanderMax;
        float nitroMin, nitroMax;
    } rows[] = {
        {AiDifficulty::Easy, 0.5f, 0.5f, 0.5f, 0.75f, 0.0f, 0.25f},
        {AiDifficulty::Meduim, 0.8f, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
        {AiDifficulty::Hard, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f},
    };
    // The fixed seed makes the draws the same on every run.
    engine::RandomStream random(7);
    for (const Row& row : rows) {
        // The lows start at 1 and the highs at 0, the far ends of the possible values, so that
        // real draws replace them.
        float lowWander = 1, highWander = 0, lowNitro = 1, highNitro = 0;
        for (int i = 0; i < 400; ++i) {
            // The 9s lie outside every row, so a gain that Apply forgot to write would fail the
            // checks.
            DriverGains gains{9, 9, 9, 9};
            ASSERT_TRUE(DifficultyTable::Apply(row.difficulty, gains, random));
            EXPECT_FLOAT_EQ(gains.accelerationSensitivity, row.accel);
            EXPECT_FLOAT_EQ(gains.brakeSensitivity, row.brake);
            ASSERT_GE(gains.accelerationWander, row.wanderMin);
            ASSERT_LE(gains.accelerationWander, row.wanderMax);
            ASSERT_GE(gains.nitroProbability, row.nitroMin);
            ASSERT_LE(gains.nitroProbability, row.nitroMax);
            lowWander = std::min(lowWander, gains.accelerationWander);
            highWander = std::max(highWander, gains.accelerationWander);
            lowNitro = std::min(lowNitro, gains.nitroProbability);
            highNitro = std::max(highNitro, gains.nitroProbability);
        }
        // The draws cover their range rather than sitting on one value.
        float wanderSpan = row.wanderMax - row.wanderMin;
        // Easy has a wander span of 0.25, so its 400 draws must spread over at least 0.225. Hard
        // has no span and passes with 0.
        EXPECT_GE(highWander - lowWander, 0.9f * wanderSpan);
        EXPECT_GE(highNitro - lowNitro, 0.9f * (row.nitroMax - row.nitroMin));
    }
}

TEST(DifficultyTable, CustomKeepsTheAuthoredGains) {
    engine::RandomStream random(1);
    DriverGains gains{0.3f, 0.6f, 0.33f, 0.9f};
    // The result says whether a row was applied.
    EXPECT_FALSE(DifficultyTable::Apply(AiDifficulty::Custom, gains, random));
    EXPECT_FLOAT_EQ(gains.accelerationSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(gains.brakeSensitivity, 0.6f);
    EXPECT_FLOAT_EQ(gains.accelerationWander, 0.33f);
    EXPECT_FLOAT_EQ(gains.nitroProbability, 0.9f);
    // An unknown value applies no row either.
    EXPECT_FALSE(DifficultyTable::Apply(static_cast<AiDifficulty>(9), gains, random));
    EXPECT_FLOAT_EQ(gains.nitroProbability, 0.9f);
}

}
}
