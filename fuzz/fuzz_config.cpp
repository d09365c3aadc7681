// The app's configuration file as anyone could edit it: parsed and checked.
// Whatever the bytes, a configuration or a message naming the file, never a
// crash or an overflow; what is accepted holds only addresses the openers
// take: an http or https address, or a page of the game's own, which the
// browser opens relative to its site and the desktop as the file of that
// name under the game's folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app_config.h"
#include "frontends/desktop/own_pages.h"
#include "levels/level_catalog.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lk::AppConfigResult r = lk::parseAppConfig(text, "config.json");
    if (!r.config) {
        check(r.error.rfind("config.json: ", 0) == 0);
        return 0;
    }
    // one address for every registered level, from 1 (0 is unused)
    check(r.config->WalkIdArr.size() == size_t(lk::levels::count()) + 1);
    for (int n = 1; n <= lk::levels::count(); ++n) {
        const std::string& url = r.config->WalkIdArr[size_t(n)];
        check(!url.empty());
        if (lk::isHttpAddress(url)) continue;
        check(lk::isGamePage(url));
        // On the desktop it becomes the file beside the binary, its name as
        // written: nothing to encode, no query or fragment, no step out.
        check(lk::ownPageUrl("/game", url) == "file:///game/" + url);
    }
    check(lk::isHttpAddress(r.config->privacyPageUrl()));
    return 0;
}
