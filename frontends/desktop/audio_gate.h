// Keeps the audio device's thread asleep while nothing plays. SDL's thread
// mixes and hands over a buffer some 47 times a second even when paused
// (nearly all of a still window's CPU); holding the device's lock stops it
// at its next buffer. The lock is taken and given back by a thread of the
// gate's own, so that the game's thread never waits on the device.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lk {

class AudioGate {
public:
    // device: the open output device; idle() says whether nothing plays
    // (called on the gate's thread, holding the device's lock).
    AudioGate(SDL_AudioDeviceID device, std::function<bool()> idle);
    ~AudioGate();  // stops
    AudioGate(const AudioGate&) = delete;
    AudioGate& operator=(const AudioGate&) = delete;

    // Something may have stopped: the gate closes if nothing plays. Safe on
    // any thread, the device's callback included.
    void check();
    // Before a call of the mixer's that takes the device's lock: returns once
    // the device runs, and keeps it running, whatever check() says, until
    // the matching release().
    void open();
    // After that call: the hold ends, and the gate closes if nothing plays.
    void release();
    // Whether the device is held now.
    bool closed();
    // The device runs from now on, whatever check() is called.
    void stop();

    // The output device the process has open (the mixer's), or 0.
    static SDL_AudioDeviceID openDevice();

private:
    void run();

    SDL_AudioDeviceID device_;
    std::function<bool()> idle_;
    std::mutex m_;
    std::condition_variable cv_;
    bool check_ = false, wake_ = false, closed_ = false, quit_ = false;
    int holds_ = 0;  // open() calls not yet released: the gate may not close
    std::thread thread_;
};

}  // namespace lk
