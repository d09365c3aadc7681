// The window's place kept between runs: read back as written, a damaged
// file never trusted, the folder found by the XDG rules, and a saved place
// made to show on the displays attached now.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frontends/desktop/window_settings.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

}  // namespace

// GoogleTest finds this by argument-dependent lookup, which does not look into an unnamed
// namespace, so the unnamed one is closed before it and opened again after. A failed comparison
// then prints, say, `1000x600 at 240,160` where it would otherwise dump raw bytes.
void PrintTo(const WindowPlace& p, std::ostream* os) {
    *os << p.width << "x" << p.height << " at " << p.x << "," << p.y << (p.fullScreen ? " full screen" : "");
}

namespace {

// Each test gets a folder of its own under /tmp, so tests can run side by side and never touch the
// player's real settings.
class WindowSettings : public ::testing::Test {
public:
    void SetUp() override {
        // `mkdtemp` writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal. It returns a pointer into the same array, which `root`
        // copies before the array goes away.
        char tmpl[] = "/tmp/latchkey-settings-XXXXXX";
        root = ::mkdtemp(tmpl);
        // The two folders between `root` and the file are not made here, so the first write has to
        // make them.
        file = root + "/config/latchkey/settings.json";
    }
    void TearDown() override { fs::remove_all(root); }
    // Replaces the whole file with exactly these bytes. The stream is a temporary, closed at the
    // end of its statement, so the text is on disk before anything reads it.
    void put(const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string root, file;
};

TEST_F(WindowSettings, ThePlaceIsReadBackAsWritten) {
    std::string why;
    // A first run has no file. The reader still gives no place, but leaves `why` empty, which
    // tells this apart from a file that could not be used.
    EXPECT_FALSE(readWindowPlace(file, why));
    EXPECT_EQ(why, "") << "no file is no fault";

    // The second place has a negative x, as on a display left of the main one, and full screen
    // set. It is also written over the first, so both making and replacing the file are tried.
    for (const WindowPlace& place : {WindowPlace{240, 160, 1000, 600, false}, WindowPlace{-1280, 5, 800, 480, true}}) {
        ASSERT_TRUE(writeWindowPlace(file, place, why)) << why;  // its folders made on the way
        const std::optional<WindowPlace> back = readWindowPlace(file, why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, place);
    }
    // Nothing is left beside it but the file and the folder's lock (the
    // store's, which keeps two games from clearing each other's writes).
    int entries = 0;
    // Listed after both writes, so a temporary file left by either would be counted and named in
    // the failure.
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path())) {
        if (e.path().filename() == ".lock") continue;
        ++entries;
        EXPECT_EQ(e.path().filename(), "settings.json");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(WindowSettings, WritingKeepsOtherKeysAndClearsAnInterruptedWrite) {
    put(R"({"volume": 3, "window": {"x": 1, "y": 2, "width": 900, "height": 500, "fullScreen": true}})");
    // Named as a temporary file of an interrupted write: a dot, the settings file's name and a
    // six-character ending. The next write has to recognise it by that pattern.
    const std::string leftover = fs::path(file).parent_path() / ".settings.json.a1B2c3";
    std::ofstream(leftover) << "half a wri";
    std::string why;
    ASSERT_TRUE(writeWindowPlace(file, {10, 20, 1024, 640, false}, why)) << why;
    EXPECT_FALSE(fs::exists(leftover));
    std::ifstream in(file);
    // Parsed directly and not through `readWindowPlace`, which returns only the window's place and
    // could not show that `volume` was kept.
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["volume"], 3);
    EXPECT_EQ(doc["window"]["width"], 1024);
    // The file had true here, so this shows the old value was replaced and not merged or left.
    EXPECT_EQ(doc["window"]["fullScreen"], false);
}

TEST_F(WindowSettings, ADamagedFileIsNeverTrusted) {
    // Four sound fields without their braces, to be spliced into cases where only `fullScreen` is
    // at fault.
    const std::string good = R"("x": 1, "y": 2, "width": 900, "height": 500)";
    struct Case {
        std::string text, why;
    };
    // The out-of-range numbers would look harmless if cut down: 4294967297 is 2^32 + 1 and becomes
    // 1 in 32 bits, and 18446744073709551615 is 2^64 - 1 and becomes -1 when read as signed. The
    // last two cases are well-formed JSON apart from their contents, and are refused for nesting
    // and for size.
    const Case cases[] = {
        {"", "JSON"},
        {"{\"window\": {", "JSON"},
        {"not json at all", "JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "window is missing"},
        {R"({"window": [1, 2, 3, 4]})", "window is not an object"},
        {R"({"window": {"y": 2, "width": 900, "height": 500, "fullScreen": false}})", "window.x is missing"},
        {R"({"window": {)" + good + "}}", "window.fullScreen is missing"},
        {R"({"window": {"x": "1", "y": 2, "width": 900, "height": 500, "fullScreen": false}})",
         "window.x is not a whole number"},
        {R"({"window": {"x": 1, "y": 2, "width": 900.5, "height": 500, "fullScreen": false}})",
         "window.width is not a whole number"},
        {R"({"window": {"x": 1, "y": 2, "width": 900, "height": 1e300, "fullScreen": false}})",
         "window.height is not a whole number"},
        {R"({"window": {"x": 4294967297, "y": 2, "width": 900, "height": 500, "fullScreen": false}})",
         "window.x is out of range"},
        {R"({"window": {"x": 1, "y": -4294967297, "width": 900, "height": 500, "fullScreen": false}})",
         "window.y is out of range"},
        {R"({"window": {"x": 1, "y": 2, "width": 18446744073709551615, "height": 500, "fullScreen": false}})",
         "window.width is out of range"},
        {R"({"window": {)" + good + R"(, "fullScreen": "yes"}})", "window.fullScreen is not true or false"},
        {R"({"window": {)" + good + R"(, "fullScreen": 1}})", "window.fullScreen is not true or false"},
        {"{\"window\": " + std::string(100, '[') + std::string(100, ']') + "}", "deep"},
        {"{\"pad\": \"" + std::string(100000, 'x') + "\"}", "larger"},
    };
    for (const Case& c : cases) {
        put(c.text);
        std::string why;
        EXPECT_FALSE(readWindowPlace(file, why)) << c.text.substr(0, 120);
        // Looks for a part of the message, so its wording may change as long as it still names the
        // field and the fault.
        EXPECT_NE(why.find(c.why), std::string::npos) << "'" << why << "' for " << c.text.substr(0, 120);
    }
    // A folder in the file's place: not read, and not written over.
    fs::remove(file);
    // The path itself becomes a folder here, not just its parent.
    fs::create_directories(file);
    std::string why;
    EXPECT_FALSE(readWindowPlace(file, why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    EXPECT_FALSE(writeWindowPlace(file, {1, 2, 900, 500, false}, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(file));
}

// The same rules as the data folder's: an unset, empty or relative value is
// ignored, never taken relative to the current folder.
TEST_F(WindowSettings, TheFileIsFoundByTheXdgRules) {
    const passwd* pw = ::getpwuid(::getuid());
    // The last resort is the home folder in the account database, taken only when it is an
    // absolute path. Otherwise `account` is empty and so is the expected file: no place to keep
    // settings.
    const std::string account = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
    const std::string fromAccount = account.empty() ? "" : account + "/.config/latchkey/settings.json";
    struct Case {
        std::optional<std::string> xdg, home;
        std::string want;
    };
    // XDG_CONFIG_HOME is used as it stands, while HOME gets `.config` added. Each is passed over
    // when unset, empty or relative, and the account's home comes last.
    const Case cases[] = {
        {"/x/config", "/home/p", "/x/config/latchkey/settings.json"},
        {"", "/home/p", "/home/p/.config/latchkey/settings.json"},
        {"relative/config", "/home/p", "/home/p/.config/latchkey/settings.json"},
        {std::nullopt, "/home/p", "/home/p/.config/latchkey/settings.json"},
        {"/x/config", std::nullopt, "/x/config/latchkey/settings.json"},
        {std::nullopt, std::nullopt, fromAccount},
        {"", "relative/home", fromAccount},
        {".", ".", fromAccount},
    };
    // Copies the value, since the pointer from `getenv` may go stale once the variable is set
    // again. An unset variable gives nullopt, which keeps it apart from one set to an empty
    // string.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const std::optional<std::string> oldXdg = keep("XDG_CONFIG_HOME"), oldHome = keep("HOME");
    auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    // The checks in this loop do not stop the test on failure, so the lines after it still put
    // back the old variables for the tests that follow in this process.
    for (const Case& c : cases) {
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(defaultSettingsFile(), c.want)
            << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
    set("XDG_CONFIG_HOME", oldXdg);
    set("HOME", oldHome);
}

TEST(WindowPlaceFit, ASavedPlaceShowsOnTheDisplaysAttachedNow) {
    // Two displays side by side: x = 1920 is where the second begins, and it is 26 units less high
    // than the first.
    const std::vector<ScreenArea> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        WindowPlace saved, want;
    };
    // Moved up: 1050 - 480 = 570. Across two: the window overlaps the first by 120 x 150 = 18000
    // and the second by 680 x 124 = 84320, so it goes to the second, at x = 1920 and y = 1024 -
    // 480 = 544. Centred: (1920 - 800) / 2 = 560 and (1050 - 480) / 2 = 285. In the last case
    // 2147483000 + 800 is past the largest 32-bit int, so the right edge has to be worked out in a
    // wider type.
    const Case cases[] = {
        {"inside the first: kept", {100, 80, 1000, 600, false}, {100, 80, 1000, 600, false}},
        {"inside the second: kept", {2000, 100, 800, 480, true}, {2000, 100, 800, 480, true}},
        {"tiny: the minimum size", {100, 80, 10, 0, false}, {100, 80, kMinWindowWidth, kMinWindowHeight, false}},
        {"negative size: the minimum", {100, 80, -500, -2, false}, {100, 80, kMinWindowWidth, kMinWindowHeight, false}},
        {"huge: the display's size", {0, 0, 100000, 2000000000, false}, {0, 0, 1920, 1050, false}},
        {"partly off the bottom: moved up", {100, 900, 800, 480, false}, {100, 570, 800, 480, false}},
        {"across two: into the one it overlaps most", {1800, 900, 800, 480, false}, {1920, 544, 800, 480, false}},
        {"mostly on the second: moved into it", {3000, -100, 800, 480, false}, {2400, 0, 800, 480, false}},
        {"on a display since unplugged: centred on the first", {5000, 3000, 800, 480, false},
         {560, 285, 800, 480, false}},
        {"far off at the int's end: centred", {2147483000, -2147483000, 800, 480, false}, {560, 285, 800, 480, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitToScreens(c.saved, two), c.want) << c.what;

    // Displays that could not be measured: only the size is bounded.
    EXPECT_EQ(fitToScreens({-50, 7, 999999, 1, false}, {}), (WindowPlace{-50, 7, kMaxWindowSide, kMinWindowHeight, false}));
    // A display smaller than the minimum: the window fits it.
    EXPECT_EQ(fitToScreens({0, 0, 800, 480, false}, {{0, 0, 300, 150}}), (WindowPlace{0, 0, 300, 150, false}));
}

}  // namespace
}  // namespace lk
