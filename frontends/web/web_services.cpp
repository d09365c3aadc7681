#include "frontends/web/web_services.h"

#include <cstring>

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
    // From here on the exported entry points such as lk_tick answer kExited, though the page ends
    // the app only after the current event.
    exitRequested_ = true;
    lk_host_exit_app();
}

void WebLifecycle::keepAwake(bool on) { lk_host_keep_awake(on ? 1 : 0); }

// Offline is still one entry, with its flag false, not an empty list.
std::vector<NetworkInterfaceInfo> WebNetwork::interfaces() { return {{"browser", lk_host_online() != 0}}; }

bool WebStoreBackend::read(const std::string& path, std::string& text) {
    const int32_t n = lk_host_store_read(path.data(), path.size());
    if (n < 0) return false;
    // The take is given no size, so the buffer must already hold n bytes; a length of 0 is an
    // empty record and still succeeds.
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

namespace {

// Room left beside a damaged record's copy for the records that follow it
// (a level's record is a few kilobytes).
constexpr size_t kRoomLeft = 64 << 10;
// The kept part of a damaged record is found to within this many bytes.
constexpr size_t kCopyStep = 4 << 10;
// Outside the stores' prefix ("latchkey/"): never taken for a record.
constexpr const char* kRoomKey = "latchkey.room";

// The first n bytes of text, cut back to a whole UTF-8 character.
size_t wholeCharacters(const std::string& text, size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

std::string cutCopy(const std::string& text, size_t n) {
    return text.substr(0, n) + "\n[latchkey: cut here; the first " + std::to_string(n) + " of " +
           std::to_string(text.size()) + " bytes kept, as the browser's storage had no room for all of it]\n";
}

}  // namespace

bool WebStoreBackend::roomLeft() {
    static const std::string room(kRoomLeft, ' ');
    if (!lk_host_store_write(kRoomKey, std::strlen(kRoomKey), room.data(), room.size())) return false;
    lk_host_store_remove(kRoomKey, std::strlen(kRoomKey));
    return true;
}

bool WebStoreBackend::keep(const std::string& path, const std::string& text) {
    if (lk_host_store_write(path.data(), path.size(), text.data(), text.size()) && roomLeft()) return true;
    lk_host_store_remove(path.data(), path.size());
    return false;
}

bool WebStoreBackend::move(const std::string& from, const std::string& to, std::string& why) {
    std::string text;
    if (!read(from, text)) {
        why = from + " is not there";
        return false;
    }
    std::string err;
    if (replace("", to, text, err)) {
        remove(from);
        return true;
    }
    // No room for a second copy (a record too big for the quota, or the
    // quota nearly used up, perhaps by another page of this site). Left in
    // place it would block every save of its store: it goes, and as much of
    // it as fits, with room left for the new record, is kept instead.
    remove(from);
    if (keep(to, text)) return true;
    size_t fits = 0, fails = text.size();
    while (fails - fits > kCopyStep) {
        const size_t n = wholeCharacters(text, fits + (fails - fits) / 2);
        if (n <= fits) break;
        if (keep(to, cutCopy(text, n))) fits = n;
        else fails = n;
    }
    if (fits > 0 || keep(to, cutCopy(text, 0))) {
        keep(to, cutCopy(text, fits));
        logLine(from + ": the browser's storage had no room for a whole copy; the first " + std::to_string(fits) +
                " of " + std::to_string(text.size()) + " bytes are kept as " + to);
    } else {
        logLine(from + ": the browser's storage is full; none of it could be kept as " + to);
    }
    return true;
}

}  // namespace lk::web
