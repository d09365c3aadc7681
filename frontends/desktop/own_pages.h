// The game's own pages on the desktop (the walkthroughs beside the binary):
// the file: address of one, and the check that lets the browser open a
// file: address only when it names a file inside the game's page folder.
#pragma once

#include <string>

#include "app/app_config.h"

namespace lk {

// The folder beside the binary that holds the game's own pages.
inline constexpr const char* kOwnPagesFolder = "assets/walkthrough";

// The configuration as the desktop opens it: each walkthrough that is a page
// of the game's own becomes the file: address of that page under gameDir.
AppConfig withOwnPagesIn(AppConfig config, const std::string& gameDir);

// "file://" and the absolute path dir/page, percent-encoded where needed.
std::string ownPageUrl(const std::string& dir, const std::string& page);

// The file a file: address names, resolved (symlinks followed), when it is a
// regular file inside `folder` (itself resolved); "" otherwise. An address
// with a host, a query or fragment, a "." or ".." step, an encoded "/" or a
// byte below 0x20 names nothing.
std::string ownPageFile(const std::string& url, const std::string& folder);

}  // namespace lk
