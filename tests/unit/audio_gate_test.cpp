// While nothing plays, the audio device's thread is held asleep; a sound
// wakes it and plays from its first sample; nothing the sound service does
// while the device sleeps may wait on it. Runs on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "frontends/desktop/audio_gate.h"
#include "frontends/desktop/desktop_services.h"

namespace lk {
namespace {

// Polls until cond holds or a few seconds pass.
bool eventually(const std::function<bool()>& cond) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return cond();
}

// A mono 16-bit WAV of n samples of a ramp starting at `first`.
std::string writeWav(const std::string& name, int n, int16_t first) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + uint32_t(n) * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(uint32_t(n) * 2);
    for (int i = 0; i < n; ++i) u16(uint16_t(first + i));
    return path;
}

class DummyAudio : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// What the mixer hands the device, seen after each mix.
struct Tap {
    std::atomic<int> mixes{0};
    std::atomic<int> firstSample{0};
    std::atomic<bool> heard{false};
    static void postMix(void* self, Uint8* stream, int len) {
        Tap& t = *static_cast<Tap*>(self);
        ++t.mixes;
        const int16_t* s = reinterpret_cast<const int16_t*>(stream);
        for (int i = 0; i < len / 2 && !t.heard; ++i)
            if (s[i] != 0) {
                t.firstSample = s[i];
                t.heard = true;
            }
    }
};

TEST_F(DummyAudio, TheGateHoldsTheDeviceWhileIdleAndASoundPlaysFromItsStart) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Tap tap;
    Mix_SetPostMix(Tap::postMix, &tap);
    // One sound, 4000 frames of a ramp from 1000, in the device's own format.
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(1000 + i / 2);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), Uint32(samples.size() * 2));
    ASSERT_NE(chunk, nullptr);
    const SDL_AudioDeviceID device = AudioGate::openDevice();
    ASSERT_NE(device, 0u);
    {
        AudioGate gate(device, [] { return Mix_Playing(-1) == 0; });
        static AudioGate* current;
        current = &gate;
        Mix_ChannelFinished([](int) { current->check(); });

        gate.check();
        ASSERT_TRUE(eventually([&] { return gate.closed(); })) << "nothing plays, yet the device runs";
        const int asleep = tap.mixes;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the dummy device mixes every 23 ms
        EXPECT_EQ(tap.mixes, asleep) << "the device mixed while held";

        gate.open();
        EXPECT_FALSE(gate.closed());
        ASSERT_GE(Mix_PlayChannel(-1, chunk, 0), 0) << Mix_GetError();
        gate.release();
        ASSERT_TRUE(eventually([&] { return tap.heard.load(); })) << "the sound never reached the device";
        EXPECT_EQ(tap.firstSample, 1000) << "the sound's start was cut";
        // Once it ends, the device sleeps again.
        EXPECT_TRUE(eventually([&] { return gate.closed(); }));

        // A check while a sound plays leaves the device running.
        gate.open();
        ASSERT_GE(Mix_PlayChannel(-1, chunk, -1), 0);
        gate.release();
        gate.check();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(gate.closed());
        gate.open();
        Mix_HaltChannel(-1);
        gate.release();
        EXPECT_TRUE(eventually([&] { return gate.closed(); }));
        gate.stop();
        EXPECT_FALSE(gate.closed());
        Mix_ChannelFinished(nullptr);
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// No check closes the gate while it is held for a mixer call: not one asked
// for before the hold (the music stopped, the next about to start), nor one
// that comes during it (another sound ending on its own just then).
TEST_F(DummyAudio, NoCheckClosesTheGateWhileItIsHeldForAMixerCall) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    const SDL_AudioDeviceID device = AudioGate::openDevice();
    ASSERT_NE(device, 0u);
    {
        AudioGate gate(device, [] { return true; });  // nothing ever plays
        for (int round = 0; round < 20; ++round) {
            gate.check();
            gate.open();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_FALSE(gate.closed()) << "round " << round << ": closed under the sound's call";
            gate.check();  // a sound ending on its own meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_FALSE(gate.closed()) << "round " << round << ": closed by a check during the hold";
            gate.release();  // the sound's call is made: now it may close
            ASSERT_TRUE(eventually([&] { return gate.closed(); })) << "round " << round;
        }
        gate.stop();
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Stopping everything and starting the music at once, as a level's sound
// button does, returns every time.
TEST_F(DummyAudio, StoppingAndStartingTheMusicAtOnceNeverWaits) {
    const std::string tune = writeWav("tune.wav", 2000, 500);
    auto sound = std::make_unique<MixerSound>(std::map<std::string, std::string>{{"tune", tune}});
    ASSERT_TRUE(sound->audible());
    ASSERT_TRUE(eventually([&] { return sound->asleep(); }));
    for (int round = 0; round < 50; ++round) {
        sound->stopAll();
        sound->playLoop("tune");
    }
    EXPECT_FALSE(sound->asleep()) << "the loop plays on";
    sound.reset();
}

// Every call of the sound service, made while its device sleeps, returns.
TEST_F(DummyAudio, TheSoundServiceNeverWaitsOnItsSleepingDevice) {
    const std::string beep = writeWav("beep.wav", 2000, 500);
    auto sound = std::make_unique<MixerSound>(std::map<std::string, std::string>{{"beep", beep}, {"tune", beep}});
    ASSERT_TRUE(sound->audible());
    ASSERT_TRUE(eventually([&] { return sound->asleep(); })) << "idle from the start";
    sound->play("beep");
    EXPECT_FALSE(sound->asleep()) << "playing";
    EXPECT_TRUE(eventually([&] { return sound->asleep(); })) << "after the sound ended";
    sound->play("no such sound");
    sound->stopAll();
    EXPECT_TRUE(eventually([&] { return sound->asleep(); }));
    sound->playLoop("tune");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sound->asleep()) << "the loop plays on";
    sound->stopAll();
    EXPECT_TRUE(eventually([&] { return sound->asleep(); }));
    sound.reset();  // closes the device it holds
}

}  // namespace
}  // namespace lk
