#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace leanline {

class Statistics;

// A race without a window: the settings go into the preferences store as the
// race set-up menu writes them, the track loads with its race manager taking
// them from there, the computer driver rides every bike (the player's too), and
// the standings are printed when the race ends for the player.
class HeadlessRace {
public:
    struct Settings {
        std::string track = "HarbourRing";
        std::string raceType = "Circuit";
        int laps = 3;
        int opponents = 7;
        std::string difficulty = "Medium";
        int seed = 1;
        // Simulated seconds; a time trial runs for this long, other races stop
        // here if they have not ended (outcome "running").
        std::optional<double> seconds;
        bool json = false;
        // Where the race's replay file goes; empty: none.
        std::string saveReplay;
        // The player's vehicle template; empty: the one the track names.
        std::string vehicle;
    };

    struct RacerResult {
        int place = 0;
        std::string name;
        std::string vehicle;
        bool isPlayer = false;
        bool finished = false;
        bool knockedOut = false;
        std::optional<double> bestLap;    // s
        std::optional<double> totalTime;  // s, for racers who finished
        int laps = 0;                     // laps completed
        int respawns = 0;                 // times put back on the track
        float speedRecord = 0.0f;         // sum of speed-trap speeds, display unit
        float driftPoints = 0.0f;
    };

    struct Result {
        std::string track;
        std::string raceType;
        std::string outcome;  // "completed", "failed", "knocked_out" or "running"
        int playerRank = 0;
        double simulatedSeconds = 0.0;
        // Processor time the race's frames took once the racers were placed, s.
        double frameCpuSeconds = 0.0;
        std::vector<RacerResult> racers;  // in place order
    };

    static Settings FromCommandLine(const CommandLine& commandLine);
    // Checks the names; false with a one-line reason for a race that cannot start.
    static bool Validate(const Settings& settings, std::string* error);
    // Writes the settings into the preferences store under the menu's keys.
    static void WritePreferences(const Settings& settings);
    // Loads the track for these settings (written to the preferences, the seed
    // set, the race manager told to read them); the devices, when any, must be
    // in place first. False with a reason when the race cannot start.
    static bool LoadTrack(const Settings& settings, std::string* error);
    // Runs the race in the current engine; false with a reason when it cannot start.
    static bool Run(const Settings& settings, Result& result, std::string* error);

    // Writes the replay of the race just run (recording stopped now if the race
    // was cut short); false with a one-line reason.
    static bool SaveReplay(const std::string& path, std::string* error);
    // The computer driver rides the player's bike (added when missing) whenever
    // it is not riding it already; the runner calls it every frame.
    static void KeepComputerDriving(Statistics& player);

    static std::string FormatText(const Result& result);
    static std::string FormatJson(const Result& result);

    // Longest race the runner waits for without --seconds, simulated seconds.
    static constexpr double kMaxRaceSeconds = 1800.0;
    static constexpr double kDefaultTimeTrialSeconds = 120.0;
};

}
