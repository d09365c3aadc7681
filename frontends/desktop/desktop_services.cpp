#include "frontends/desktop/desktop_services.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>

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
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

DesktopBrowser::~DesktopBrowser() { reap(); }

void DesktopBrowser::open(const std::string& url) {
    if (!isWebAddress(url)) {
        logLine("not opening '" + url + "': not a web address");
        return;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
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

DesktopServices::DesktopServices() : sound_(std::make_unique<SilentSound>()) {}

void DesktopServices::setSound(std::unique_ptr<SoundService> sound) {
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
