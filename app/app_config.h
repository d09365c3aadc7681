// Values that belong to the app's configuration rather than to its logic.
#pragma once

#include <string>

namespace lk {

struct AppConfig {
    // Host of the maker's web site; the privacy-policy page lies under it.
    std::string privacyHost = "latchkey.example.com";
};

}  // namespace lk
