#pragma once

#include <vector>

namespace leanline::soundsynth {

// The race music and the race's short signal sounds, made from oscillators and
// noise. Mono at 22050 Hz, samples -1 .. 1. Every music track is a whole number
// of bars and notes that ring past the end wrap to the start, so the tracks loop
// without a seam.
class MusicSynth {
public:
    // Three tracks of a minute or more each, `index` 0..2.
    static std::vector<float> RaceTrack(int index);
    static constexpr int kRaceTracks = 3;

    static std::vector<float> CountdownBeep();    // each of "3", "2", "1"
    static std::vector<float> StartSignal();      // "GO!"
    static std::vector<float> CheckpointChime();  // a checkpoint reached in time
    static std::vector<float> SpeedTrapFlash();   // a speed camera fires
};

}
