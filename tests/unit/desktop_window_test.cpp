// The window's icon: found beside the game's assets in the build tree and
// in share/icons when installed; a damaged file is said, never trusted.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/desktop/desktop_window.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class WindowIcon : public ::testing::Test {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-icon-XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string put(const std::string& path, const std::string& text = "png") {
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path, std::ios::binary) << text;
        return root + path;
    }
    std::string root;
};

TEST_F(WindowIcon, IsFoundInTheBuildTreeAndWhenInstalled) {
    EXPECT_EQ(iconFile(root + "/build"), "");
    // The build tree: the game folder is the binary's, the icons beside it.
    put("/build/icons/hicolor/256x256/apps/" LATCHKEY_APP_ID ".png");
    EXPECT_EQ(iconFile(root + "/build"), root + "/build/icons/hicolor/256x256/apps/" LATCHKEY_APP_ID ".png");
    const std::string best = put("/build/icons/hicolor/64x64/apps/" LATCHKEY_APP_ID ".png");
    EXPECT_EQ(iconFile(root + "/build"), best) << "the title bar's size first";
    // Installed: the game folder is share/latchkey, the icons share/icons.
    put("/usr/share/latchkey/assets/config.json");
    const std::string installed = put("/usr/share/icons/hicolor/128x128/apps/" LATCHKEY_APP_ID ".png");
    EXPECT_EQ(iconFile(root + "/usr/share/latchkey"), installed);
    // A folder of the icon's name is no icon.
    fs::create_directories(root + "/odd/icons/hicolor/64x64/apps/" LATCHKEY_APP_ID ".png");
    EXPECT_EQ(iconFile(root + "/odd"), "");
}

TEST_F(WindowIcon, ADamagedIconIsSaidAndNotUsed) {
    EXPECT_EQ(setWindowIcon(nullptr, ""), "") << "no icon: nothing to say";
    const std::string cases[] = {"", "not a png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short"};
    for (const std::string& text : cases) {
        const std::string file = put("/icon.png", text);
        const std::string why = setWindowIcon(nullptr, file);
        EXPECT_NE(why.find(file), std::string::npos) << "'" << why << "' for " << text.size() << " bytes";
    }
    fs::create_directories(root + "/folder.png");
    EXPECT_NE(setWindowIcon(nullptr, root + "/folder.png"), "");
}

}  // namespace
}  // namespace lk
