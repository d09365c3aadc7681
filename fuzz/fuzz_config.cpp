// The app's configuration file as anyone could edit it: parsed and checked.
// Whatever the bytes, a configuration or a message naming the file, never a
// crash or an overflow; what is accepted holds only addresses the browser
// opener takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lk::AppConfigResult r = lk::parseAppConfig(text, "config.json");
    if (!r.config) {
        if (r.error.rfind("config.json: ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (size_t n = 1; n < r.config->WalkIdArr.size(); ++n)
        if (!lk::isHttpAddress(r.config->WalkIdArr[n])) __builtin_trap();
    if (!lk::isHttpAddress(r.config->privacyPageUrl())) __builtin_trap();
    return 0;
}
