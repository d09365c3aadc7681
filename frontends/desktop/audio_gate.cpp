#include "frontends/desktop/audio_gate.h"

#include <utility>

namespace lk {

AudioGate::AudioGate(SDL_AudioDeviceID device, std::function<bool()> idle)
    : device_(device), idle_(std::move(idle)), thread_([this] { run(); }) {}

AudioGate::~AudioGate() { stop(); }

void AudioGate::stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

SDL_AudioDeviceID AudioGate::openDevice() {
    // Output devices are numbered from 2 (1 is the old single-device API's).
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

void AudioGate::check() {
    {
        std::lock_guard<std::mutex> lock(m_);
        // Counted from when it is asked for, not from when the gate's thread
        // gets to it: a sound that opened the gate in between (stopping the
        // music, then starting the next) keeps it open for its mixer call.
        checkedAt_ = opens_;
        check_ = true;
    }
    cv_.notify_all();
}

void AudioGate::open() {
    std::unique_lock<std::mutex> lock(m_);
    ++opens_;
    if (!closed_) return;
    wake_ = true;
    cv_.notify_all();
    cv_.wait(lock, [&] { return !closed_; });
}

bool AudioGate::closed() {
    std::lock_guard<std::mutex> lock(m_);
    return closed_;
}

void AudioGate::run() {
    std::unique_lock<std::mutex> lock(m_);
    while (true) {
        cv_.wait(lock, [&] { return quit_ || check_; });
        if (quit_) return;
        check_ = false;
        const uint64_t opens = checkedAt_;
        lock.unlock();
        // Under the device's lock: a sound ending calls check() before the
        // mixer has marked it ended, and only then gives the lock back.
        SDL_LockAudioDevice(device_);
        const bool idle = idle_();
        lock.lock();
        if (!idle || opens_ != opens || quit_) {
            SDL_UnlockAudioDevice(device_);
            continue;
        }
        closed_ = true;
        cv_.notify_all();
        cv_.wait(lock, [&] { return quit_ || wake_; });
        SDL_UnlockAudioDevice(device_);
        closed_ = false;
        wake_ = false;
        cv_.notify_all();
    }
}

}  // namespace lk
