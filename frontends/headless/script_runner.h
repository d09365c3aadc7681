// `latchkey run-script FILE...`: the game with no window, the virtual clock
// advanced as fast as the machine allows, following a script. The language is
// described in docs/script-language.md.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/script_parser.h"
#include "platform/runtime/art.h"
#include "platform/runtime/display_list.h"
#include "platform/services/ads.h"

namespace lk {

class Runtime;

struct ScriptOptions {
    std::vector<std::string> files;
    std::string dataDir;        // "" = a fresh temporary folder per file, removed afterwards
    std::string screenshotDir;  // where relative screenshot paths go; "" = the current folder
    int screenshotWidth = 0;    // screenshots this wide, the stage's shape kept; 0 = the stage's size
    std::string configPath;     // the app's configuration; "" = assets/config.json beside the binary
    // The ad networks. Unset: what the script's "# ads: MODE" line says, else
    // simulated.
    std::optional<AdsMode> ads;
    // When set, `screenshot FILE` hands the stage's display list here instead
    // of writing a PNG: benchmarks and the renderer's tests take the game's
    // real screens this way.
    std::function<void(const std::string& file, const DisplayList& list)> captureScreenshot;
    // When set, called at every `screenshot` with the game as it stands (the
    // screenshot is still written or captured): tests look at the screens
    // a script walks through.
    std::function<void(const std::string& file, const Runtime& runtime)> inspectScreen;
};

// Exit codes of run-script.
enum ScriptExit : int {
    kScriptPassed = 0,     // every expectation held
    kScriptFailed = 1,     // an expectation did not hold, or a clip was asked for what it lacks
    kScriptWrong = 2,      // the script itself is wrong
};

// Runs each file in a fresh game and returns the worst exit code. Messages
// ("FILE:LINE: expected ..., found ...") go to stderr, a line per passed file
// to stdout.
int runScripts(std::shared_ptr<const ArtPackage> art, const ScriptOptions& options);
int runScripts(std::shared_ptr<const ArtPackage> art, const ScriptOptions& options,
               std::ostream& out, std::ostream& err);

// Checks every command's name and the form of its arguments, without running
// anything. False with "FILE:LINE: ..." in error at the first wrong command.
bool checkScript(const script::Script& script, std::string& error);

}  // namespace lk
