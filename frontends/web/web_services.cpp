#include "frontends/web/web_services.h"

#include "app/app_config.h"
#include "app/walk_steps.h"
#include "frontends/web/web_host.h"
#include "platform/services/log.h"

namespace lk::web {

void WebSound::play(const std::string& name) { lk_host_sound_play(name.data(), name.size(), 0); }
void WebSound::playLoop(const std::string& name) { lk_host_sound_play(name.data(), name.size(), 1); }
void WebSound::stopAll() { lk_host_sound_stop(); }

void WebBrowser::open(const std::string& url) {
    // The game's own pages lie in the site, at addresses relative to it; a
    // walkthrough opens at the player's step.
    if (!isHttpAddress(url) && !isGamePage(walk::withoutStepAnchor(url))) {
        logLine("not opening '" + url + "': not a web address");
        return;
    }
    logLine("opening " + url);
    lk_host_open_url(url.data(), url.size());
}

void WebLifecycle::exitApp() {
    exitRequested_ = true;
    lk_host_exit_app();
}

void WebLifecycle::keepAwake(bool on) { lk_host_keep_awake(on ? 1 : 0); }

std::vector<NetworkInterfaceInfo> WebNetwork::interfaces() { return {{"browser", lk_host_online() != 0}}; }

bool WebStoreBackend::read(const std::string& path, std::string& text) {
    const int32_t n = lk_host_store_read(path.data(), path.size());
    if (n < 0) return false;
    text.assign(size_t(n), '\0');
    if (n > 0) lk_host_store_take(text.data());
    return true;
}

bool WebStoreBackend::exists(const std::string& path) { return lk_host_store_read(path.data(), path.size()) >= 0; }

bool WebStoreBackend::replace(const std::string&, const std::string& path, const std::string& text,
                              std::string& why) {
    if (lk_host_store_write(path.data(), path.size(), text.data(), text.size())) return true;
    why = "the browser refused to store " + path + " (storage full or turned off)";
    return false;
}

bool WebStoreBackend::remove(const std::string& path) { return lk_host_store_remove(path.data(), path.size()) != 0; }

bool WebStoreBackend::move(const std::string& from, const std::string& to, std::string& why) {
    std::string text;
    if (!read(from, text)) {
        why = from + " is not there";
        return false;
    }
    std::string err;
    if (!replace("", to, text, err)) {
        why = err;
        return false;
    }
    remove(from);
    return true;
}

}  // namespace lk::web
