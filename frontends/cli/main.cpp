// latchkey: the window by default; run-script, check-art and render-clip for
// tests and tools.
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/host_start.h"
#include "frontends/desktop/desktop_app.h"
#include "frontends/desktop/desktop_start.h"
#include "frontends/desktop/window_settings.h"
#include "frontends/headless/render_clip.h"
#include "frontends/headless/script_runner.h"
#include "platform/runtime/art.h"
#include "platform/services/local_store.h"
#include "version.h"

namespace {

// The folder of the running binary, "" if it cannot be found.
std::string exeDir() {
    std::string buf(4096, '\0');
    // readlink writes no terminator and returns the number of bytes, so the buffer is cut to that
    // length before the last slash is looked for.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "";
    buf.resize(size_t(n));
    const size_t slash = buf.rfind('/');
    return slash == std::string::npos ? "" : buf.substr(0, slash);
}

// The folder that holds assets/ (the art, the configuration, the
// walkthrough pages): the binary's own in the build folder, share/latchkey
// beside an installed bin/.
std::string gameDir() {
    const std::string dir = exeDir();
    // Without the binary's folder, the current directory stands in.
    if (dir.empty()) return ".";
    struct stat st {};
    // stat follows links, so an "assets" that links to a folder counts, while a plain file of that
    // name does not.
    if (::stat((dir + "/assets").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    const size_t slash = dir.rfind('/');
    // The last part of the binary's folder gives way to the share path: "/usr/bin" leads to
    // "/usr/share/latchkey".
    const std::string installed = (slash == std::string::npos ? std::string(".") : dir.substr(0, slash)) +
                                  "/share/latchkey";
    if (::stat((installed + "/assets").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    // Neither place has assets/; the binary's folder is still returned, so the paths built on it
    // name a definite place.
    return dir;
}

// --art, else LATCHKEY_ART_DIR, else the game folder's assets/art.
std::string artDir(const std::string& given) {
    if (!given.empty()) return given;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("LATCHKEY_ART_DIR"); env && *env) return env;
    return gameDir() + "/assets/art";
}

// Each line of the message gets its own prefix, so "a\nb" prints two prefixed lines. A newline at
// the very end adds no blank line, and an empty message prints nothing.
void printError(const std::string& message) {
    size_t start = 0;
    while (start < message.size()) {
        size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        std::fprintf(stderr, "latchkey: %s\n", message.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// The art as the game needs it, or null after printing why not.
std::shared_ptr<const lk::ArtPackage> loadArt(const std::string& dir) {
    // The load result goes straight into the game's check, so the one test below covers both a
    // package that could not be read and one that fails the check.
    lk::ArtLoadResult art = lk::checkGameArt(lk::loadArtPackage(dir), dir);
    if (!art.package) printError(art.error);
    return art.package;
}

// The end of the window's --help: the folders it would use, as resolved now.
std::string foldersFooter() {
    const std::string data = lk::defaultDataDir(), settings = lk::defaultSettingsFile();
    return "Saved games: " +
           (data.empty() ? std::string("none (neither XDG_DATA_HOME nor HOME is an absolute path, and the account "
                                       "has no home folder): nothing is saved unless --data-dir names a folder")
                         : data + " (--data-dir sets another)") +
           "\nWindow settings: " + (settings.empty() ? std::string("none: not kept") : settings);
}

// The command a wrong command line was meant for: the deepest subcommand it named.
const CLI::App& commandOf(const CLI::App& app) {
    // Called without arguments, get_subcommands() lists the subcommands the parse has met, not all
    // that exist. With none met, the command is the app itself.
    for (const CLI::App* sub : app.get_subcommands())
        if (sub) return commandOf(*sub);
    return app;
}

// Built from the root down, so the run-script command reads "latchkey run-script", as a user would
// type it.
std::string commandName(const CLI::App& app) {
    const CLI::App* parent = app.get_parent();
    return parent ? commandName(*parent) + " " + app.get_name() : app.get_name();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Latchkey, an escape-room game.", "latchkey"};
    // No subcommand is a valid command line too: it opens the window.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("latchkey ") + lk::kVersionText);

    // `art` and `configPath` are bound both to the main command's options and to those of
    // subcommands, so the code after the parse reads one variable wherever the option stood.
    std::string art, dataDir, configPath;
    app.add_option("--art", art, "Folder of the art package (default: $LATCHKEY_ART_DIR, "
                                 "else assets/art beside the binary, or in ../share/latchkey installed)");
    app.add_option("--data-dir", dataDir, "Folder where the game keeps its stores");
    app.add_option("--config", configPath, "The app's configuration file");

    std::string windowAds = "none";
    app.add_option("--ads", windowAds, "Ad networks in the window: none (default) or simulated")
        ->check(CLI::IsMember({"none", "simulated"}));

    std::string recordPath;
    app.add_option("--record", recordPath, "Write the session down as a script in FILE.lks as it is played "
                                           "(the records it starts from go beside it)");

    CLI::App* run = app.add_subcommand("run-script", "Play scripts without a window");
    // An option the subcommand does not know is handed up to the main command, so the main options
    // may also follow the subcommand's name.
    run->fallthrough();
    lk::ScriptOptions scripts;
    // This is a separate variable from the main command's --data-dir; the two are brought together
    // after the parse, where this one wins.
    run->add_option("--data-dir", scripts.dataDir,
                    "Folder for the stores (default: a fresh one per script)");
    run->add_option("--screenshots", scripts.screenshotDir, "Where screenshots are written");
    run->add_option("--screenshot-width", scripts.screenshotWidth,
                    "Screenshots this many pixels wide, the stage's shape kept (default: the stage's size)")
        ->check(CLI::Range(80, 3200));
    // Left empty when the option is absent, so that the runner can tell "not given" from "none".
    std::string runAds;
    run->add_option("--ads", runAds, "Ad networks: none, or simulated (default: the script's \"# ads:\" line, "
                                     "else simulated)")
        ->check(CLI::IsMember({"none", "simulated"}));
    run->add_option("--config", configPath, "The app's configuration file (default: assets/config.json "
                                            "beside the binary, or in ../share/latchkey installed)");
    run->add_option("--art", art, "Folder of the art package");
    run->add_option("files", scripts.files, "Script files")->required();

    CLI::App* check = app.add_subcommand("check-art", "Load and validate the art package");
    check->fallthrough();
    std::string checkDir;
    check->add_option("dir", checkDir, "Folder of the art package (default: --art, else as for the game)");
    check->add_option("--art", art, "Folder of the art package, when no dir is given");

    CLI::App* render = app.add_subcommand("render-clip", "Draw one symbol of the art package on its own, at one "
                                                          "frame, as the game draws it");
    render->fallthrough();
    lk::ClipPictureRequest picture;
    std::string boxText;
    // The symbol is a positional argument, while --out must be named; the parse fails if either is
    // missing.
    render->add_option("symbol", picture.symbol, "The symbol's name")->required();
    render->add_option("--frame", picture.frame, "A frame number or a label (default: 1)");
    render->add_option("--box", boxText, "The area drawn, X,Y,W,H in the symbol's coordinates "
                                         "(default: what it draws at that frame)");
    render->add_option("--scale", picture.scale, "Pixels per unit (default: 1)")
        ->check(CLI::Range(0.01, 64.0));
    render->add_option("-o,--out", picture.out, "The PNG file written")->required();
    render->add_option("--art", art, "Folder of the art package");

    // The function itself is passed, not its text, so the folders are looked up only when the help
    // is printed.
    app.footer(foldersFooter);

    // Help and the version go to stdout with status 0; a wrong command line
    // is the user's error: what is wrong and the usage line on stderr, 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive as exceptions as well, with exit code 0; app.exit
        // prints their text and returns the status.
        if (e.get_exit_code() == 0) return app.exit(e);
        // The usage shown is that of the command the user was trying: a render-clip line without
        // its symbol gets render-clip's usage, not the whole app's.
        const CLI::App& command = commandOf(app);
        const std::string name = commandName(command);
        printError(e.what());
        std::fprintf(stderr, "%s", CLI::Formatter().make_usage(&command, name).c_str());
        std::fprintf(stderr, "Run '%s --help' for more.\n", name.c_str());
        return 2;
    }

    // A subcommand converts to true when the command line named it. At most one can be, so the
    // order of these branches does not matter.
    if (*check) {
        // A folder given as `dir` goes before --art; with neither, artDir falls back to the
        // environment and then the game folder.
        const std::string dir = artDir(checkDir.empty() ? art : checkDir);
        auto pkg = loadArt(dir);
        if (!pkg) return 1;
        std::printf("art OK: %zu symbols\n", pkg->symbols.size());
        return 0;
    }

    if (*render) {
        // The box stays unset when the option is absent. A malformed one ends with 2, like any
        // wrong command line, while art that fails to load or draw ends with 1.
        if (!boxText.empty()) {
            picture.box = lk::parseBox(boxText);
            if (!picture.box) {
                printError("--box: '" + boxText + "' is not X,Y,W,H with W and H above 0");
                return 2;
            }
        }
        // The package as it is, without the game's own checks: a package of
        // a few symbols (a test's) draws as well.
        const std::string dir = artDir(art);
        lk::ArtLoadResult loaded = lk::loadArtPackage(dir);
        if (!loaded.package) {
            printError(loaded.error);
            return 1;
        }
        // An empty string means success; anything else is the reason to print.
        const std::string error = lk::renderClipPicture(loaded.package, picture);
        if (!error.empty()) {
            printError(error);
            return 1;
        }
        return 0;
    }

    // The window needs a display; without one, say so before anything loads.
    if (!*run) {
        // openDisplay returns the reason for a failure, empty when the display is there.
        // run-script skips this, so it also works on a machine without one.
        const std::string why = lk::openDisplay();
        if (!why.empty()) {
            printError(why);
            return 1;
        }
    }

    // Scripts and the window both start from the checked package, and whichever runs takes over
    // this pointer by move.
    auto pkg = loadArt(artDir(art));
    if (!pkg) return 1;

    if (*run) {
        // A --data-dir written before "run-script" lands in the main variable and is used here
        // only if the subcommand had none. With both empty the field stays empty, and each script
        // gets a fresh folder.
        if (scripts.dataDir.empty()) scripts.dataDir = dataDir;
        scripts.configPath = configPath.empty() ? lk::defaultConfigPath(gameDir()) : configPath;
        // `scripts.ads` is touched only when the option was given, which leaves the choice to the
        // script's "# ads:" line otherwise.
        if (!runAds.empty()) scripts.ads = lk::parseAdsMode(runAds);
        return lk::runScripts(std::move(pkg), scripts);
    }

    lk::DesktopOptions options;
    options.dataDir = dataDir;
    options.configPath = configPath.empty() ? lk::defaultConfigPath(gameDir()) : configPath;
    // The option's check admits only "none" and "simulated"; a name parseAdsMode gives no value
    // for would mean no ads.
    options.ads = lk::parseAdsMode(windowAds).value_or(lk::AdsMode::None);
    options.recordPath = recordPath;
    options.version = lk::kVersionText;
    options.gameDir = gameDir();
    return lk::runDesktop(std::move(pkg), options);
}
