// Values that belong to the app's configuration rather than to its logic: the
// ad networks' identifiers, the walkthrough addresses and the host of the
// privacy-policy page. They come from one JSON file, assets/config.json
// beside the binary unless the front-end is given another; the format is in
// docs/configuration.md.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

struct AppConfig {
    // The first ad network.
    std::string firstAppId;  // application identifier
    std::string bta;         // banner unit
    std::string ita;         // interstitial unit
    std::string rta;         // rewarded-video unit
    // The second ad network.
    std::string secondAppId;
    std::string videoZone;
    // Walkthrough addresses by level number; index 0 is empty. Parsed, it has
    // one for every level of the registry (levels/level_catalog.h).
    std::vector<std::string> WalkIdArr;
    // Host of the maker's web site; the privacy-policy page lies under it.
    std::string privacyHost;

    std::string privacyPageUrl() const;  // "" while no host is configured
};

struct AppConfigResult {
    std::optional<AppConfig> config;  // set when valid
    std::string error;                // else "FILE: KEY: what is wrong"
};

// Parses and validates a configuration. `source` names it in messages.
AppConfigResult parseAppConfig(std::string_view text, const std::string& source);
AppConfigResult loadAppConfig(const std::string& path);

// assets/config.json in the given folder (the binary's).
std::string defaultConfigPath(const std::string& exeDir);

// True for an http or https address with a host and no spaces or control
// characters.
bool isHttpAddress(std::string_view url);

// True for the address of a page that ships with the game, relative to the
// game's own folder ("assets/walkthrough/level1.html"): plain names joined by
// "/", no scheme, no leading "/", no "." or ".." step, ending in ".html". The
// browser build opens it relative to its site, the desktop from the folder
// beside the binary.
bool isGamePage(std::string_view path);

}  // namespace lk
