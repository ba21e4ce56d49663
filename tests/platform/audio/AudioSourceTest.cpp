#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Quaternion.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// A silent mono clip of `seconds` at 1000 frames per second: playback
// positions in frames then read directly as milliseconds.
std::shared_ptr<AudioClip> Clip(float seconds, std::string name = "tone") {
    auto frames = static_cast<std::size_t>(std::lround(seconds * 1000.0f));
    return AudioClip::Create(std::move(name), 1, 1000, std::vector<int16_t>(frames, 0));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        audio = world.engine().AddModule(std::make_unique<AudioSystem>(AudioBackend::Null));
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const Vector3& at = {}) {
        GameObject* go = world.Create("Emitter");
        go->transform()->SetPosition(at);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        return source;
    }
    int CountVoices(bool oneShot) const {
        int n = 0;
        for (const auto& v : audio->Voices())
            n += v.oneShot == oneShot;
        return n;
    }

    test::TestWorld world;  // 0.02 s frames
    AudioSystem* audio = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthThenStops) {
    AudioSource* source = MakeSource(Clip(0.5f));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    world.StepFrames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    world.StepFrames(14);  // 0.48 s
    EXPECT_TRUE(source->isPlaying());
    world.StepFrames(2);  // 0.52 s: past the end
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    world.Step(0.01);  // the frame's update lets the finished voice go
    EXPECT_TRUE(audio->Voices().empty());
}

TEST_F(AudioSourceTest, LoopingWrapsAroundAndLoopCanBeClearedWhilePlaying) {
    AudioSource* source = MakeSource(Clip(0.5f));
    source->loop = true;
    source->Play();
    world.StepFrames(40);  // 0.8 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
    source->loop = false;
    world.StepFrames(11);  // to 1.02 s: this pass ends at 1.0
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesThePlaybackRate) {
    AudioSource* source = MakeSource(Clip(1.0f));
    source->pitch = 2.0f;
    source->Play();
    world.StepFrames(10);
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    source->pitch = 0.5f;
    world.StepFrames(10);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    // Pitch 0 holds the position; negative pitch is kept at 0.
    source->pitch = -1.0f;
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(source->pitch, 0.0f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    EXPECT_TRUE(source->isPlaying());
    // A high pitch ends the clip early.
    source->pitch = 3.0f;
    world.StepFrames(9);  // 0.54 s of clip at 3x
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheClipAndTheOneShots) {
    AudioSource* source = MakeSource(Clip(2.0f));
    source->Play();
    source->PlayOneShot(Clip(1.0f, "bang"));
    world.StepFrames(5);
    EXPECT_EQ(audio->Voices().size(), 2u);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(audio->Voices().empty());
    // Play after Stop starts from the beginning.
    source->Play();
    world.Step();
    EXPECT_NEAR(source->time(), 0.02f, 1e-4f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    AudioSource* source = MakeSource(nullptr);
    source->volume = 0.5f;
    auto bang = Clip(0.1f, "bang");
    source->PlayOneShot(bang, 1.0f);
    world.StepFrames(2);
    source->PlayOneShot(bang, 0.5f);
    source->PlayOneShot(Clip(0.3f, "long"), 2.0f);
    EXPECT_EQ(CountVoices(true), 3);
    // One-shots do not make the source's own clip play.
    EXPECT_FALSE(source->isPlaying());
    world.Step();
    float gains[3];
    int i = 0;
    for (const auto& v : audio->Voices())
        gains[i++] = v.params.gain;
    EXPECT_FLOAT_EQ(gains[0], 0.5f);
    EXPECT_FLOAT_EQ(gains[1], 0.25f);
    EXPECT_FLOAT_EQ(gains[2], 1.0f);
    // The first ends at 0.1 s, the second 0.1 s after it started, the long one last.
    world.StepFrames(3);  // 0.12 s
    EXPECT_EQ(CountVoices(true), 2);
    world.StepFrames(2);  // 0.16 s
    EXPECT_EQ(CountVoices(true), 1);
    world.StepFrames(12);
    EXPECT_EQ(CountVoices(true), 0);
    // A one-shot does not stop the main clip and vice versa.
    source->clip = Clip(1.0f);
    source->Play();
    source->PlayOneShot(bang);
    source->Play();
    EXPECT_EQ(CountVoices(true), 1);
    EXPECT_EQ(CountVoices(false), 1);
}

TEST_F(AudioSourceTest, PlayClipAtPointRemovesItsObjectWhenTheSoundEnds) {
    auto clip = Clip(0.1f);
    AudioSource* source = AudioSource::PlayClipAtPoint(clip, {3, 0, 4}, 0.8f);
    ASSERT_NE(source, nullptr);
    GameObject* go = GameObject::Find("One shot audio");
    ASSERT_EQ(go, source->gameObject());
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_TRUE(source->isPlaying());
    // Cleaned up even while the game is paused: sound runs on real time.
    Time::SetTimeScale(0.0f);
    world.StepFrames(4);
    EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
    world.StepFrames(2);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    EXPECT_TRUE(audio->Voices().empty());
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, DistanceFadeAndPanningFollowTheListener) {
    GameObject* ears = world.Create("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource* source = MakeSource(Clip(5.0f), {10, 0, 0});
    source->loop = true;
    source->Play();
    struct Case {
        float blend, minDistance, maxDistance, gain;
        Vector3 pan;
    } cases[] = {
        {0.0f, 1, 500, 1.0f, {0, 0, 0}},   // flat: full volume, centred
        {1.0f, 1, 500, 0.1f, {1, 0, 0}},   // 3D: 1/10 at ten metres, to the right
        {1.0f, 5, 500, 0.5f, {1, 0, 0}},   // minDistance 5
        {1.0f, 20, 500, 1.0f, {1, 0, 0}},  // inside minDistance: full volume
        {1.0f, 1, 4, 0.25f, {1, 0, 0}},    // no fall beyond maxDistance
        {0.5f, 1, 500, 0.55f, Vector3(0.5f, 0, 0.5f).normalized()},
    };
    for (const Case& c : cases) {
        source->spatialBlend = c.blend;
        source->minDistance = c.minDistance;
        source->maxDistance = c.maxDistance;
        world.Step();
        auto voices = audio->Voices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(voices[0].params.gain, c.gain, 1e-5f) << "blend " << c.blend;
        EXPECT_NEAR(Vector3::Distance(voices[0].params.position, c.pan), 0.0f, 1e-5f);
    }
    // The listener turns round: the source is now on its left; moving the
    // listener next to the source brings it to full volume.
    source->spatialBlend = 1.0f;
    source->minDistance = 1.0f;
    source->maxDistance = 500.0f;
    ears->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    world.Step();
    EXPECT_NEAR(audio->Voices()[0].params.position.x, -1.0f, 1e-5f);
    ears->transform()->SetPosition({9.5f, 0, 0});
    world.Step();
    EXPECT_NEAR(audio->Voices()[0].params.gain, 1.0f, 1e-5f);
    // Mute silences without stopping.
    source->mute = true;
    world.Step();
    EXPECT_FLOAT_EQ(audio->Voices()[0].params.gain, 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeAndListenerPause) {
    AudioSource* source = MakeSource(Clip(1.0f));
    source->Play();
    AudioListener::SetVolume(0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(audio->masterGain(), 0.0f);
    AudioListener::SetVolume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(0.4f);
    world.Step();
    EXPECT_FLOAT_EQ(audio->masterGain(), 0.4f);
    float held = source->time();
    AudioListener::SetPause(true);
    AudioSource* later = MakeSource(Clip(1.0f));
    later->Play();
    world.StepFrames(5);
    EXPECT_FLOAT_EQ(source->time(), held);
    EXPECT_FLOAT_EQ(later->time(), 0.0f);
    // Still counts as playing, so a playlist does not skip on.
    EXPECT_TRUE(source->isPlaying());
    AudioListener::SetPause(false);
    world.StepFrames(5);
    EXPECT_NEAR(source->time(), held + 0.1f, 1e-4f);
    EXPECT_NEAR(later->time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseGoesOn) {
    AudioSource* source = MakeSource(Clip(1.0f));
    source->Play();
    world.StepFrames(5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    world.StepFrames(5);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    world.StepFrames(5);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    // Seeking, and a start time set while stopped.
    source->SetTime(0.9f);
    world.StepFrames(6);
    EXPECT_FALSE(source->isPlaying());
    source->SetTime(0.5f);
    source->Play();
    world.Step();
    EXPECT_NEAR(source->time(), 0.52f, 1e-4f);
}

TEST_F(AudioSourceTest, KeepsPlayingAtTimeScaleZero) {
    AudioSource* source = MakeSource(Clip(1.0f));
    source->Play();
    Time::SetTimeScale(0.0f);
    world.StepFrames(10);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, FieldsAreKeptInRangeEachFrame) {
    AudioSource* source = MakeSource(Clip(1.0f));
    source->volume = 1.75f;
    source->spatialBlend = 3.0f;
    world.Step();
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    // A volume lowered by the frame time stops at 0.
    source->volume = 0.01f;
    source->volume -= 0.02f;
    world.Step();
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndClipChange) {
    GameObject* go = world.Create("Music");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = Clip(1.0f);
    source->loop = true;
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // not active: nothing
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    world.StepFrames(5);
    // Disabling stops; enabling again starts from the beginning.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio->Voices().empty());
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Setting the same clip again keeps playing; a different clip stops it.
    source->clip = AssetRef<AudioClip>(source->clip.shared());
    world.Step();
    EXPECT_TRUE(source->isPlaying());
    source->clip = Clip(1.0f, "other");
    world.Step();
    EXPECT_FALSE(source->isPlaying());
    // Destroying the object ends its voices.
    source->Play();
    Object::Destroy(go);
    world.Step();
    EXPECT_TRUE(audio->Voices().empty());
}

// OpenAL reads its driver list once per process: the tests that open it ask
// for its own null driver (real mixing, no noise) unless told otherwise.
void PreferSilentOpenAL() {
    setenv("ALSOFT_DRIVERS", "null", 0);
}

TEST_F(AudioSourceTest, AClonePlaysOnItsOwn) {
    AudioSource* original = MakeSource(Clip(1.0f));
    original->loop = true;
    original->Play();
    world.StepFrames(10);
    GameObject* copy = Instantiate(*original->gameObject());
    auto* clone = copy->GetComponent<AudioSource>();
    // Settings come along; the clone starts its own voice from the beginning.
    EXPECT_TRUE(clone->loop);
    EXPECT_TRUE(clone->isPlaying());
    EXPECT_FLOAT_EQ(clone->time(), 0.0f);
    EXPECT_EQ(audio->Voices().size(), 2u);
    Object::Destroy(original->gameObject());
    world.StepFrames(5);
    EXPECT_TRUE(clone->isPlaying());
    EXPECT_NEAR(clone->time(), 0.1f, 1e-4f);
    EXPECT_EQ(audio->Voices().size(), 1u);
}

TEST(AudioSystemTest, FirstUseMakesANullOutputAndAMissingDeviceFallsBackToIt) {
    PreferSilentOpenAL();
    test::TestWorld world;
    EXPECT_EQ(world.engine().GetModule<AudioSystem>(), nullptr);
    world.Create("Emitter")->AddComponent<AudioSource>();
    AudioSystem* made = world.engine().GetModule<AudioSystem>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isNullOutput());

    AudioSystem missing(AudioBackend::OpenAL, "no such sound device");
    EXPECT_TRUE(missing.isNullOutput());
    EXPECT_EQ(world.log().Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(world.log().ContainsSubstring("the game goes on without sound"));
}

TEST(AudioSystemTest, OpenALOutputPlaysPausesLoopsAndEnds) {
    PreferSilentOpenAL();
    test::TestWorld world;
    AudioListener::SetVolume(0.0f);
    auto* audio = world.engine().AddModule(std::make_unique<AudioSystem>(AudioBackend::OpenAL));
    if (audio->isNullOutput()) GTEST_SKIP() << "no OpenAL output can be opened here";
    auto* source = world.Create("Emitter")->AddComponent<AudioSource>();
    source->clip = Clip(0.15f);
    source->spatialBlend = 1.0f;
    source->pitch = 1.5f;
    auto wait = [&](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            world.Step(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // Looping: still sounding after several passes, and paused it holds still.
    source->loop = true;
    source->Play();
    wait(300);
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    float held = source->time();
    wait(50);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), held);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Not looping: it ends by itself (real time: allow up to 3 s for 0.1 s).
    source->loop = false;
    source->SetTime(5.0f);  // past the end: held at the last moment
    for (int i = 0; i < 300 && source->isPlaying(); ++i)
        wait(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    world.Step(0.01);  // the frame's update lets the finished voice go
    EXPECT_TRUE(audio->Voices().empty());
}
}
}

namespace engine {
namespace {

// Plays a crash sound from inside the physics step, as a collision call does,
// before any audio system exists; and reads input from inside drawing.
class HookUser : public EngineModule {
public:
    void PhysicsStep(float) override {
        if (played) return;
        played = AudioSource::PlayClipAtPoint(Clip(0.1f, "crash"), {1, 0, 0}) != nullptr;
    }
    void Render() override { Input::GetAxis("Horizontal"); }
    bool played = false;
};

TEST(AudioSystemTest, MadeOnFirstUseFromInsideAnotherModulesHook) {
    test::TestWorld world;
    auto* user = world.engine().AddModule(std::make_unique<HookUser>());
    world.StepFrames(3);
    EXPECT_TRUE(user->played);
    ASSERT_NE(world.engine().GetModule<AudioSystem>(), nullptr);
    EXPECT_NE(world.engine().GetModule<InputSystem>(), nullptr);
    EXPECT_EQ(world.engine().GetModule<AudioSystem>()->Voices().size(), 1u);
}

}
}
