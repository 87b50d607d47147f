/*
 * Tests the sound path from the volume parameters and synthesized clips, through the voices a mix
 * core renders, up to the whole audio system on a back end. The plain tests drive one piece
 * directly. The AudioTest cases share an engine with a null back end, start sounds through the
 * system or an AudioSource, advance time with ticks and then read the peak the back end last saw.
 * The last two tests swap in the SDL back end, whose driver name has to be in the environment
 * before the back end is made.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

TEST(AudioMixer, ParameterRoundTripAndGain) {
    AudioMixer mixer("Music");
    mixer.AddParameter("MusicVolume", 0.0f);
    float value = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(mixer.Gain(), 1.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -20.0f));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -20.0f);
    // The parameter is in decibels and the gain is 10^(dB/20): 0 dB gives 1, and -20 dB gives
    // 10^-1 = 0.1.
    EXPECT_NEAR(mixer.Gain(), 0.1f, 1e-6f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -80.0f));
    // By the formula -80 dB would still leave 0.0001, but the bottom of the range has to be exact
    // silence, hence EXPECT_EQ and not a tolerance.
    EXPECT_EQ(mixer.Gain(), 0.0f);
    // Unknown names and non-numbers change nothing.
    EXPECT_FALSE(mixer.SetFloat("SoundVolume", 3.0f));
    EXPECT_FALSE(mixer.GetFloat("SoundVolume", value));
    // NaN is refused before it is stored, so the -80 set above is still there to read back.
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -80.0f);
    // A parameter that is not the volume leaves the gain alone.
    mixer.AddParameter("Reverb", -10.0f, /*controlsVolume=*/false);
    EXPECT_TRUE(mixer.SetFloat("Reverb", 0.0f));
    // Had Reverb counted as a volume, its 0 dB would have lifted the gain to 1.
    EXPECT_EQ(mixer.Gain(), 0.0f);
}

TEST(AudioClips, SynthesizedClipsAreAudibleBoundedAndShort) {
    // The checks after the loop pick clips by position, so a clip inserted in the middle of this
    // list shifts what they test.
    const AudioClip clips[] = {SynthButtonClick(), SynthHit(),        SynthBuild(),
                               SynthMerge(),       SynthTowerShot(0), SynthTowerShot(1),
                               SynthTowerShot(2),  SynthTowerShot(3), SynthTowerShot(4),
                               SynthTowerHit(0),   SynthTowerHit(4),  SynthUnitStrike(),
                               SynthUnitDeath(),   SynthBaseHit(),    SynthMagic(),
                               SynthWinStinger(),  SynthLoseStinger()};
    for (const AudioClip& c : clips) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(c.Peak(), 0.05f);
        EXPECT_LE(c.Peak(), 1.0f);
        EXPECT_LT(c.Seconds(), 2.0f) << "a sound, not a tune";
        EXPECT_LT(std::abs(c.samples.front()), 0.05f) << "no click as it starts";
    }
    EXPECT_LT(clips[0].Seconds(), 0.1f);
    EXPECT_LT(clips[1].Seconds(), 0.3f);
    // Each tower kind sounds its own.
    EXPECT_NE(clips[4].samples, clips[8].samples);
}

TEST(AudioClips, BothMusicLoopsAreQuietAndSeamless) {
    for (const AudioClip& music : {SynthMusicLoop(), SynthBattleMusic()}) {
        SCOPED_TRACE(music.name);
        EXPECT_NEAR(music.Seconds(), 8.0f, 1e-3f);
        EXPECT_GT(music.Peak(), 0.05f);
        EXPECT_LT(music.Peak(), 0.3f) << "the music stays quiet under the sounds";
        EXPECT_LT(std::abs(music.samples.front()), 1e-3f);
        // With both ends within 0.001 of zero, the step from the last sample back to the first is
        // under 0.002, too small to hear as a click at the seam.
        EXPECT_LT(std::abs(music.samples.back()), 1e-3f);
    }
}

TEST(MixCore, ALoopStepLongerThanTheClipWrapsInsideIt) {
    // Seven clip samples per output frame over a clip of three: every read stays in the clip.
    MixCore core;
    core.SetOutputRate(48000);
    auto clip = std::make_shared<AudioClip>();
    // At seven times the output rate the read position moves 7 samples a frame: 0, 7, 14, 21, 28,
    // 35. Modulo the clip's 3 samples that is 0, 1, 2, 0, 1, 2. Taking the length off just once
    // would leave 7 - 3 = 4, still past the end.
    clip->sampleRate = 7 * 48000;
    clip->samples = {0.1f, 0.2f, 0.3f};
    core.Play(clip, nullptr, 1.0f, /*loop=*/true);
    float out[6 * MixCore::kChannels];
    core.Render(out, 6);
    const float want[6] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
    for (int f = 0; f < 6; ++f) {
        // Output is interleaved, left then right, and the mono clip goes to both sides unchanged
        // at volume 1.
        EXPECT_FLOAT_EQ(out[f * 2], want[f]) << "frame " << f;
        EXPECT_FLOAT_EQ(out[f * 2 + 1], want[f]) << "frame " << f;
    }
    // Wrapping must not be taken for the clip's end: the looping voice is still held.
    EXPECT_EQ(core.VoiceCount(), 1u);
}

// The engine owns the audio system; the pointer here is borrowed and lasts as long as the engine.
// Clips are registered by name in SetUp, so the tests can play them straight away.
struct AudioTest : ::testing::Test, OneSceneEngine {
    AudioSystem* audio = nullptr;
    void SetUp() override {
        audio = engine.AddSystem(
            std::make_unique<AudioSystem>(engine, std::make_unique<NullAudioBackend>()));
        audio->RegisterSynthesizedClips();
    }
};

TEST_F(AudioTest, NullBackEndMixesWithoutADeviceAndVoicesEnd) {
    audio->Mixer("Sound").AddParameter("SoundVolume", 0.0f);
    auto* source = scene->CreateObject("hit")->AddComponent<AudioSource>();
    source->clip = "Hit";
    source->mixer = "Sound";
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // At 60 ticks a second three ticks are 0.05 s, still inside the clip; ten more bring the total
    // to about 0.22 s.
    Ticks(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(audio->Backend().LastPeak(), 0.05f);
    Ticks(10);  // past the clip's 0.15 s
    EXPECT_FALSE(source->IsPlaying());
    // A voice that has run out is dropped, not kept as a silent one.
    EXPECT_EQ(audio->VoiceCount(), 0u);
    EXPECT_STREQ(audio->Backend().Name(), "null");
}

TEST_F(AudioTest, MuteSilencesTheMixAndKeepsVoicesAndVolumes) {
    audio->Mixer("Music").AddParameter("MusicVolume", -6.0f);
    const VoiceId id = audio->Play("MusicLoop", "Music", 1.0f, /*loop=*/true);
    EXPECT_EQ(audio->PlayCount("MusicLoop"), 1);
    // One second in, the loop is well past its near-zero first sample, so a peak above zero can be
    // expected.
    Ticks(60);
    audio->Pump();
    EXPECT_GT(audio->Backend().LastPeak(), 0.0f);
    audio->SetMuted(true);
    Ticks(30);
    audio->Pump();
    // Exactly zero, though the mixer is still at -6 dB: muting acts apart from the mixer's
    // parameters, which is why the volume reads back unchanged below.
    EXPECT_EQ(audio->Backend().LastPeak(), 0.0f);
    EXPECT_TRUE(audio->IsPlaying(id));
    float db = 0.0f;
    ASSERT_TRUE(audio->FindMixer("Music")->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, -6.0f);
    audio->SetMuted(false);
    Ticks(30);
    audio->Pump();
    EXPECT_GT(audio->Backend().LastPeak(), 0.0f);
}

TEST_F(AudioTest, MixerVolumeScalesWhatIsHeardAndLoopsKeepPlaying) {
    AudioMixer& music = audio->Mixer("Music");
    music.AddParameter("MusicVolume", 0.0f);
    const VoiceId id = audio->Play("MusicLoop", "Music", 1.0f, /*loop=*/true);
    Ticks(60);
    audio->Pump();
    const float loud = audio->Backend().LastPeak();
    EXPECT_GT(loud, 0.0f);
    // The voice is already playing, so this also shows that a mixer change reaches running voices
    // and not just those started later.
    music.SetFloat("MusicVolume", -80.0f);
    Ticks(2);
    audio->Pump();
    EXPECT_EQ(audio->Backend().LastPeak(), 0.0f);
    Ticks(600);  // 10 s: past the clip's length
    // Ten seconds outlast the 8 s loop, and the voice spent them at zero gain: neither the clip's
    // end nor silence stops it. Stop does.
    EXPECT_TRUE(audio->IsPlaying(id));
    audio->Stop(id);
    EXPECT_FALSE(audio->IsPlaying(id));
}

TEST_F(AudioTest, SynthesizedClipsAreMadeOnFirstPlayAndMatchTheSynthesizer) {
    for (const char* name : {"ButtonClick", "Hit", "MusicLoop"})
        EXPECT_FALSE(audio->IsClipMade(name)) << name;
    // Play returns a voice id, and 0 stands for nothing started.
    ASSERT_NE(audio->Play("MusicLoop", "Music", 1.0f, /*loop=*/true), 0u);
    EXPECT_TRUE(audio->IsClipMade("MusicLoop"));
    EXPECT_FALSE(audio->IsClipMade("Hit"));
    const auto made = audio->FindClip("MusicLoop");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "MusicLoop");
    // Comparing with a second synthesis also requires the synthesizer to give the same samples on
    // each run.
    EXPECT_EQ(made->samples, SynthMusicLoop().samples);
    EXPECT_EQ(audio->FindClip("MusicLoop"), made) << "made once, then shared";
}

TEST_F(AudioTest, EnginesSharingABankMakeEachSynthesizedClipOnceAndKeepTheirOwnClips) {
    auto bank = std::make_shared<ClipBank>();
    audio->ShareSynthesizedClips(bank);
    audio->RegisterClip("Custom", [] { return AudioClip{"", 8000, {0.5f, -0.5f}}; });
    OneSceneEngine other;
    auto* second = other.engine.AddSystem(
        std::make_unique<AudioSystem>(other.engine, std::make_unique<NullAudioBackend>()));
    second->RegisterSynthesizedClips();
    second->ShareSynthesizedClips(bank);
    second->RegisterClip("Custom", [] { return AudioClip{"", 8000, {0.25f}}; });

    // The first play makes the clip and leaves it in the bank for the other engine.
    ASSERT_NE(audio->Play("Hit", "Sound"), 0u);
    EXPECT_FALSE(second->IsClipMade("Hit")) << "an engine takes a clip when it first plays it";
    const auto shared = second->FindClip("Hit");
    // This compares pointers, not samples: both engines must hold the one clip object.
    EXPECT_EQ(shared, audio->FindClip("Hit")) << "the second engine takes the bank's copy";
    EXPECT_EQ(shared->name, "Hit");
    EXPECT_EQ(shared->samples, SynthHit().samples);
    // A clip an engine registers itself is its own, even under a name another engine uses.
    EXPECT_EQ(audio->FindClip("Custom")->samples.size(), 2u);
    // The two clips registered as Custom differ in length, 2 samples against 1, so a mix-up
    // through the bank would show here.
    EXPECT_EQ(second->FindClip("Custom")->samples.size(), 1u);
}

// An unknown name is a warning that names the clip and a 0 id, not a crash; a source given such a
// name simply doesn't play.
TEST_F(AudioTest, UnknownClipsPlayNothingAndSay) {
    LogCapture capture;
    EXPECT_EQ(audio->Play("Fanfare", "Sound"), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Fanfare"));
    auto* source = scene->CreateObject("s")->AddComponent<AudioSource>();
    source->clip = "Fanfare";
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(SdlAudio, OpensWithTheDummyDriverAndPullsTheMix) {
    // SDL reads this variable when its audio starts, so it is set before the back end exists. The
    // dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    LogCapture capture;
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, MakeSdlAudioBackend()));
    // An assertion, because on the fallback back end the rest of the test would say nothing about
    // SDL.
    ASSERT_STREQ(audio->Backend().Name(), "SDL") << "fell back: " << capture.Lines().size();
    audio->RegisterSynthesizedClips();
    audio->Play("MusicLoop", "", 1.0f, true);
    // The device thread runs on its own clock; give it a moment, without asserting on time.
    for (int i = 0; i < 200 && audio->Backend().FramesRendered() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above ends at the first rendered frame, or after 200 sleeps of 10 ms, about two
    // seconds.
    EXPECT_GT(audio->Backend().FramesRendered(), 0u);
}

TEST(SdlAudio, AnUnopenableDeviceFallsBackToSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    // The capture starts before the system is made, so that a warning given while the device is
    // being opened is caught.
    LogCapture capture;
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, MakeSdlAudioBackend()));
    EXPECT_STREQ(audio->Backend().Name(), "null");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "did not open"));
    // Clears the bad driver name so that later SDL audio in this process doesn't inherit it.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace ps::test
