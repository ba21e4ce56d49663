/*
 * Drives the sound manager with short silent clips and checks volume, playlist order, named sounds
 * and one-shot clips. Most tests build a manager through Make and step the world, which starts the
 * music and ends tracks. TracksOver turns those steps into a list of playlist indices. The last
 * test loads a real race scene instead. The current manager is reached through a static instance,
 * which a newly made one takes over.
 */
#include "career/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"

namespace Vantor {
namespace {

using engine::AssetRef;
using engine::AudioClip;

// A silent clip of `seconds` at 1 kHz.
AssetRef<AudioClip> Clip(float seconds) {
    // One channel at 1000 samples a second, so 0.1 s is 100 samples.
    return AudioClip::Create("clip", 1, 1000,
                             std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

class SoundManagerTest : public ::testing::Test {
protected:
    // A sound manager made in code; Awake runs when the component is added.
    SoundManager* Make(std::vector<AssetRef<AudioClip>> playlist, PlayMode mode) {
        engine::GameObject* go = world.Create("Sound Manager");
        // The object stays inactive while it is set up, so the playlist and mode are in place
        // before it goes active.
        go->SetActive(false);
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        auto* sound = go->AddComponent<SoundManager>();
        sound->backgroundMusic = std::move(playlist);
        sound->playMode = mode;
        go->SetActive(true);
        return sound;
    }
    // The playlist index playing after each change of track over `frames`.
    std::vector<int> TracksOver(SoundManager& sound, int frames) {
        // The track already playing counts as the first entry.
        std::vector<int> played{sound.lastIndex};
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            // A track ends at the end of a frame; the next starts in the next one.
            if (!sound.bgmAudio->isPlaying()) {
                // Remembers the silent gap until something plays again. A change is therefore
                // recorded even when the same index follows itself, which is what lets the random
                // test catch a repeat.
                ended = true;
            } else if (ended) {
                ended = false;
                played.push_back(sound.lastIndex);
            }
        }
        return played;
    }
    int CountObjects(std::string_view name) {
        int n = 0;
        for (engine::GameObject* go : world.world().objects())
            if (go && go->isLive() && go->name == name) ++n;
        return n;
    }

    engine::test::TestWorld world;
};

TEST_F(SoundManagerTest, TheSavedMasterVolumeSetsTheListenerAndNoneMeansFull) {
    // A value other than 1 shows that the manager really sets the listener when nothing is saved.
    engine::AudioListener::SetVolume(0.2f);
    Make({}, PlayMode::Order);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::PlayerPrefs::SetFloat("MasterVolume", 0.4f);
    // The new preference takes effect only through this call. SetListenerVolume below changes the
    // listener directly.
    SoundManager::instance->SetVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    SoundManager::instance->SetListenerVolume(0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
}

TEST_F(SoundManagerTest, InOrderThePlaylistRunsThroughAndStartsAgain) {
    SoundManager* sound = Make({Clip(0.1f), Clip(0.1f), Clip(0.1f)}, PlayMode::Order);
    world.Step();  // Start: the music begins at once
    ASSERT_TRUE(sound->bgmAudio);
    // With several tracks the source must not loop, or the first would never end.
    EXPECT_FALSE(sound->bgmAudio->loop);
    EXPECT_EQ(sound->bgmAudio->spatialBlend, 0.0f);
    // A step is 0.02 s, so a clip lasts 5 frames and its successor starts about one later. The 36
    // frames give about six changes, enough to see the list wrap from 2 to 0.
    std::vector<int> played = TracksOver(*sound, 36);
    ASSERT_GE(played.size(), 5u);
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 5),
              (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_FLOAT_EQ(sound->bgmAudio->volume, 0.25f);
}

TEST_F(SoundManagerTest, AtRandomNoTrackPlaysTwiceInARow) {
    SoundManager* sound = Make({Clip(0.04f), Clip(0.04f), Clip(0.04f)}, PlayMode::Random);
    world.Step();
    // Clips of 0.04 s last 2 frames, so a change comes about every third frame and 200 frames
    // leave plenty of room above 40.
    std::vector<int> played = TracksOver(*sound, 200);
    ASSERT_GE(played.size(), 40u);
    // Counts the plays of each track, since avoiding repeats alone would also allow two tracks to
    // alternate for ever.
    std::vector<int> seen(3, 0);
    for (size_t i = 0; i < played.size(); ++i) {
        ++seen[static_cast<size_t>(played[i])];
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << "change " << i;
        }
    }
    for (int n : seen)
        EXPECT_GT(n, 0);
}

TEST_F(SoundManagerTest, OneTrackLoopsForEverAndNoTrackMakesNoMusic) {
    SoundManager* one = Make({Clip(0.1f)}, PlayMode::Random);
    world.Step();
    ASSERT_TRUE(one->bgmAudio);
    EXPECT_TRUE(one->bgmAudio->loop);
    // This is 0.6 s, several times the clip's length, so only looping can keep it playing.
    world.StepFrames(30);
    EXPECT_TRUE(one->bgmAudio->isPlaying());
    EXPECT_EQ(one->lastIndex, 0);
    EXPECT_EQ(CountObjects("Background Music"), 1);

    Make({}, PlayMode::Order);
    world.Step();
    SoundManager::instance->StartMusic();
    EXPECT_FALSE(SoundManager::instance->bgmAudio);
    // The one object left is the first manager's. An empty playlist adds none, even when the music
    // is started by hand.
    EXPECT_EQ(CountObjects("Background Music"), 1);
}

TEST_F(SoundManagerTest, ASharedNamePlaysEveryClipOfIt) {
    SoundManager* sound = Make({}, PlayMode::Order);
    auto horn = Clip(1), bell = Clip(1), other = Clip(1);
    // Cheer appears twice with Boo between them. Both Cheer clips must sound, in list order, and
    // Boo must not.
    sound->additionalGameSounds = {{"Cheer", horn}, {"Boo", other}, {"Cheer", bell}};
    // True plays the sound flat, with a spatial blend of 0. False places it in the scene, with a
    // blend of 1.
    sound->PlaySound("Cheer", true);
    world.Step();
    std::vector<const AudioClip*> sounding;
    for (const auto& v : engine::AudioSystem::Get()->Voices())
        sounding.push_back(v.clip);
    EXPECT_EQ(sounding, (std::vector<const AudioClip*>{horn.get(), bell.get()}));
    EXPECT_EQ(sound->audioSource->spatialBlend, 0.0f);
    sound->PlaySound("Cheer", false);
    EXPECT_EQ(sound->audioSource->spatialBlend, 1.0f);
}

TEST_F(SoundManagerTest, AOneShotClipHasItsOwnObjectUntilItEnds) {
    SoundManager* sound = Make({}, PlayMode::Order);
    sound->PlayClip(Clip(0.5f), engine::Vector3(3, 0, 4), 0.7f, 5.0f);
    world.Step();
    ASSERT_EQ(CountObjects("One shot audio"), 1);
    // Longer than the clip, so its object must have removed itself.
    world.StepSeconds(0.6);
    EXPECT_EQ(CountObjects("One shot audio"), 0);
}

// The race scene's own sound manager: music after the countdown, and the pause
// mutes everything through the listener.
TEST_F(SoundManagerTest, TheRaceGetsMusicAfterTheCountdownAndItsPauseMutes) {
    leanline::RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HarbourRing", &error)) << error;
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(CountObjects("Background Music"), 0) << "no music before the countdown";
    auto* race = leanline::RaceManager::instance.get();
    // Waits for the countdown, at most 1000 frames or 20 s of game time. The check after the loop
    // is fatal because the rest needs a running race.
    for (int i = 0; i < 1000 && !race->raceStarted; ++i)
        world.Step();
    ASSERT_TRUE(race->raceStarted);
    world.Step();
    ASSERT_TRUE(SoundManager::instance->bgmAudio);
    EXPECT_TRUE(SoundManager::instance->bgmAudio->isPlaying());
    EXPECT_GE(SoundManager::instance->bgmAudio->clip->length(), 60.0f);
    race->PauseRace();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // The same call pauses and resumes, so the second one brings the volume back.
    race->PauseRace();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}

}
}
