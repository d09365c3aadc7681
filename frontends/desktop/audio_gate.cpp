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
        check_ = true;
    }
    cv_.notify_all();
}

void AudioGate::release() {
    {
        std::lock_guard<std::mutex> lock(m_);
        if (holds_ > 0) --holds_;
        check_ = true;
    }
    cv_.notify_all();
}

void AudioGate::open() {
    std::unique_lock<std::mutex> lock(m_);
    ++holds_;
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
        lock.unlock();
        // Under the device's lock: a sound ending calls check() before the
        // mixer has marked it ended, and only then gives the lock back. A
        // hold taken meanwhile wins: its mixer call is waiting on that lock,
        // and closing now would leave it waiting for good.
        SDL_LockAudioDevice(device_);
        const bool idle = idle_();
        lock.lock();
        if (!idle || holds_ > 0 || quit_) {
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
