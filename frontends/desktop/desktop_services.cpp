#include "frontends/desktop/desktop_services.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>

#include "app/walk_steps.h"
#include "frontends/desktop/audio_gate.h"
#include "frontends/desktop/own_pages.h"
#include "platform/services/log.h"

extern char** environ;

namespace lk {

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // The bytes are taken as unsigned because, where char is signed, those of UTF-8 letters would
    // be negative and be refused as <= 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

DesktopBrowser::~DesktopBrowser() { reap(); }

bool DesktopBrowser::mayOpen(const std::string& url) const {
    // A walkthrough opens at the player's step: the page's file is checked.
    return isWebAddress(url) ||
           (!pages_.empty() && !ownPageFile(std::string(walk::withoutStepAnchor(url)), pages_).empty());
}

void DesktopBrowser::open(const std::string& url) {
    if (!mayOpen(url)) {
        logLine("not opening '" + url + "': not a web address nor a page of the game's");
        return;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The browser gets SIGPIPE back, which the game ignores (an ignored
    // signal stays ignored across exec).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &pipe);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        logLine("cannot start xdg-open for " + url + ": " + std::strerror(rc));
        return;
    }
    logLine("opening " + url);
    children_.push_back(pid);
}

void DesktopBrowser::reap() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        // With WNOHANG, 0 means the child still runs. Its pid (finished) or -1 (nothing to wait
        // for) both drop the entry: the last one moves into its place, and i stays put so that the
        // moved one is looked at next.
        if (waitpid(children_[i], &status, WNOHANG) != 0) {
            children_[i] = children_.back();
            children_.pop_back();
        } else {
            ++i;
        }
    }
}

void DesktopLifecycle::keepAwake(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// --- sound --------------------------------------------------------------------------

namespace {
AudioGate* gateInUse = nullptr;

// With no sound card, libasound prints its own lines ("ALSA lib conf.c:...")
// on stderr before SDL says the same in one. Its error handler is silenced
// while the device is looked for. The library is the one SDL loads for its
// ALSA driver (the same soname gives the same copy); the game does not link
// it, and where it is missing there is nothing to silence.
class QuietAlsa {
public:
    QuietAlsa() {
        lib_ = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (lib_) set_ = reinterpret_cast<SetHandler>(::dlsym(lib_, "snd_lib_error_set_handler"));
        if (set_) set_(quiet);
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr);  // libasound's own printer again
        if (lib_) ::dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void quiet(const char*, int, const char*, int, const char*, ...) {}

    void* lib_ = nullptr;
    SetHandler set_ = nullptr;
};

}  // namespace

bool MixerSound::asleep() const { return gate_ && gate_->closed(); }

// A sound as each use needs it: a chunk to play once, music to loop.
struct MixerSound::Loaded {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    // Set at the first attempt, whether or not it worked, so that a file that cannot be loaded is
    // tried and logged once, not at every play.
    bool chunkTried = false, musicTried = false;
};

MixerSound::MixerSound(std::map<std::string, std::string> sounds) : files_(std::move(sounds)) {
    const QuietAlsa silenced;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("no audio, playing silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine(std::string("no audio device, playing silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    if (const SDL_AudioDeviceID device = AudioGate::openDevice()) {
        gate_ = std::make_unique<AudioGate>(device, [] { return Mix_Playing(-1) == 0 && !Mix_PlayingMusic(); });
        // The mixer's end-of-sound hooks are plain functions: one mixer, one gate.
        gateInUse = gate_.get();
        Mix_ChannelFinished([](int) { gateInUse->check(); });
        Mix_HookMusicFinished([] { gateInUse->check(); });
        gate_->check();
    }
}

MixerSound::~MixerSound() {
    if (!open_) return;
    if (gate_) {
        gate_->stop();  // before the calls below, which take the device's lock
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        gateInUse = nullptr;
        gate_.reset();
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks and music have to be freed while the mixer is still open, so this comes before
    // Mix_CloseAudio().
    for (auto& [name, l] : loaded_) {
        if (l->chunk) Mix_FreeChunk(l->chunk);
        if (l->music) Mix_FreeMusic(l->music);
    }
    loaded_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerSound::Loaded* MixerSound::load(const std::string& name) {
    // A new name gets an empty slot here, filled below. Unknown names keep an entry too, with
    // neither chunk nor music, so playing them is silent.
    std::unique_ptr<Loaded>& l = loaded_[name];
    if (!l) {
        // Asked for once, logged once.
        if (!files_.count(name)) logLine("no sound named " + name + " in the art");
        l = std::make_unique<Loaded>();
    }
    return l.get();
}

// The gate is held open around every call of the mixer's that takes the
// device's lock; its release checks whether anything still plays.
void MixerSound::play(const std::string& name) {
    if (!open_) return;
    if (gate_) gate_->open();
    Loaded* l = load(name);
    if (!l->chunkTried && files_.count(name)) {
        l->chunkTried = true;
        l->chunk = Mix_LoadWAV(files_[name].c_str());
        if (!l->chunk) logLine("cannot load the sound " + files_[name] + ": " + Mix_GetError());
    }
    // -1 takes the first free channel and 0 means no repeats, so calls close together overlap.
    // With all channels busy the sound is dropped.
    if (l->chunk) Mix_PlayChannel(-1, l->chunk, 0);
    if (gate_) gate_->release();
}

void MixerSound::playLoop(const std::string& name) {
    if (!open_) return;
    if (gate_) gate_->open();
    Loaded* l = load(name);
    if (!l->musicTried && files_.count(name)) {
        l->musicTried = true;
        l->music = Mix_LoadMUS(files_[name].c_str());
        if (!l->music) logLine("cannot load the music " + files_[name] + ": " + Mix_GetError());
    }
    // -1 loops without end. There is one music channel, so a new loop replaces the one playing.
    if (l->music) Mix_PlayMusic(l->music, -1);
    if (gate_) gate_->release();
}

void MixerSound::stopAll() {
    if (!open_) return;
    if (gate_) gate_->open();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (gate_) gate_->release();
}

std::unique_ptr<SoundService> makeDesktopSound(const std::map<std::string, std::string>& sounds) {
    return std::make_unique<MixerSound>(sounds);
}

DesktopServices::DesktopServices() : sound_(std::make_unique<SilentSound>()) {}

void DesktopServices::setSound(std::unique_ptr<SoundService> sound) {
    // Null brings back the silent service, so the pointer given out by services() is never null.
    sound_ = sound ? std::move(sound) : std::make_unique<SilentSound>();
}

Services DesktopServices::services() {
    Services s;
    s.sound = sound_.get();
    s.browser = &browser_;
    s.lifecycle = &lifecycle_;
    return s;
}

}  // namespace lk
