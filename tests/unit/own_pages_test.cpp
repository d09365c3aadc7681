// The desktop browser opens file: addresses only for files inside the game's
// page folder: hostile addresses (escapes, symlinks out, encodings) name nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/desktop/desktop_services.h"
#include "frontends/desktop/own_pages.h"

namespace lk {
namespace {

// Each test gets a real folder tree of its own on disk, because the checks turn on which files
// exist and where symlinks lead. The game folder's name holds a space, so a page's address differs
// from its path and the encoding is exercised throughout.
class OwnPages : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/lk_pages_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        pages_ = root_ + "/game dir/assets/walkthrough";
        // The single quotes keep "game dir" one shell argument. The folders must exist before the
        // writes below, as ofstream creates files but no folders.
        ASSERT_EQ(std::system(("mkdir -p '" + pages_ + "/level1' '" + root_ + "/outside'").c_str()), 0);
        write(pages_ + "/level1.html");
        write(pages_ + "/level1/step01.png");
        write(root_ + "/outside/secret.html");
        write(root_ + "/game dir/assets/config.json");
        ASSERT_EQ(symlink((root_ + "/outside/secret.html").c_str(), (pages_ + "/link.html").c_str()), 0);
        ASSERT_EQ(symlink((root_ + "/outside").c_str(), (pages_ + "/out").c_str()), 0);
        // A relative target is resolved from the link's own folder, so this one lands on
        // pages_/level1.html.
        ASSERT_EQ(symlink("level1.html", (pages_ + "/alias.html").c_str()), 0);
    }
    // remove_all deletes a symlink itself and does not follow it.
    void TearDown() override { std::filesystem::remove_all(root_); }
    static void write(const std::string& path) { std::ofstream(path) << "x"; }
    std::string url(const std::string& rest) const { return ownPageUrl(root_ + "/game dir", rest); }

    std::string root_, pages_;
};

TEST_F(OwnPages, TheAddressOfAPageIsEncoded) {
    EXPECT_EQ(ownPageUrl("/opt/my game", "assets/walkthrough/level1.html"),
              "file:///opt/my%20game/assets/walkthrough/level1.html");
    // The way back: %20 is decoded to the space again, and the result is a plain path.
    EXPECT_EQ(ownPageFile(url("assets/walkthrough/level1.html"), pages_), pages_ + "/level1.html");
}

TEST_F(OwnPages, OnlyFilesInsideThePageFolderAreNamed) {
    // Spelled out by hand instead of through url(), so that the cases can hold malformed addresses
    // and do not lean on the encoder.
    const std::string base = "file://" + root_ + "/game%20dir/assets/walkthrough";
    struct Case {
        std::string url;
        bool opens;
    };
    // Several refused addresses would reach a file that exists if decoded or resolved carelessly:
    // "/level1%2fstep01.png" would become level1/step01.png, and "/../config.json" the config.json
    // written in SetUp. Their refusal therefore can't come from a missing file.
    const Case cases[] = {
        {base + "/level1.html", true},
        {base + "/level1/step01.png", true},
        {base + "/alias.html", true},             // a symlink that stays inside
        {base + "/link.html", false},             // a symlink out of the folder
        {base + "/out/secret.html", false},       // through a linked folder
        {base + "/../config.json", false},        // a ".." step
        {base + "/%2e%2e/config.json", false},    // the same, encoded
        {base + "/level1%2fstep01.png", false},   // an encoded "/"
        {base + "/./level1.html", false},
        {base + "//level1.html", false},
        {base + "/level1", false},                // a folder
        {base + "/missing.html", false},
        {base + "/level1.html?x=1", false},
        {base + "/level1.html#top", false},
        {base + "/level1.html%00.png", false},
        {base + "/level1.html%zz", false},
        {base + "/level1.html%4", false},
        {base, false},                            // the folder itself
        {"file://localhost" + root_ + "/game%20dir/assets/walkthrough/level1.html", false},
        {"FILE://" + root_ + "/game%20dir/assets/walkthrough/level1.html", false},
        {"file:" + root_ + "/game%20dir/assets/walkthrough/level1.html", false},
        {"file://" + root_ + "/outside/secret.html", false},
        {"file://" + root_ + "/game%20dir/assets/config.json", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    // An empty result from ownPageFile means refused.
    for (const Case& c : cases) EXPECT_EQ(!ownPageFile(c.url, pages_).empty(), c.opens) << c.url;
}

TEST_F(OwnPages, TheConfigurationsOwnPagesOpenFromBesideTheBinary) {
    AppConfig c;
    // The index is the level number, so slot 0 belongs to no level and stays empty.
    c.WalkIdArr = {"", "assets/walkthrough/level1.html", "https://video.example.com/2", "assets/walkthrough/level3.html"};
    const AppConfig desktop = withOwnPagesIn(c, root_ + "/game dir");
    EXPECT_EQ(desktop.WalkIdArr[0], "");
    EXPECT_EQ(desktop.WalkIdArr[1], url("assets/walkthrough/level1.html"));
    EXPECT_EQ(desktop.WalkIdArr[2], "https://video.example.com/2");
    // Each resolves to its file in the pages' folder (level 3's page is not there).
    EXPECT_EQ(ownPageFile(desktop.WalkIdArr[1], root_ + "/game dir/" + kOwnPagesFolder), pages_ + "/level1.html");
    // The address is built without looking for the file; its absence shows only when the address
    // is resolved.
    EXPECT_EQ(ownPageFile(desktop.WalkIdArr[3], root_ + "/game dir/" + kOwnPagesFolder), "");
}

TEST_F(OwnPages, TheBrowserOpensWebAddressesAndOwnPagesOnly) {
    DesktopBrowser browser;
    const std::string page = url("assets/walkthrough/level1.html");
    EXPECT_FALSE(browser.mayOpen(page)) << "no page folder allowed yet";
    browser.allowPagesIn(pages_);
    EXPECT_TRUE(browser.mayOpen(page));
    // ownPageFile refuses any "#", so mayOpen has to accept the step fragment itself. The page
    // before it must still exist, as the missing.html case below shows.
    EXPECT_TRUE(browser.mayOpen(page + "#step-12")) << "a walkthrough at the player's step";
    EXPECT_FALSE(browser.mayOpen(page + "#top"));
    EXPECT_FALSE(browser.mayOpen(page + "#step-1#step-2"));
    EXPECT_FALSE(browser.mayOpen(url("assets/walkthrough/missing.html") + "#step-1"));
    EXPECT_TRUE(browser.mayOpen("https://video.example.com/watch?v=1"));
    EXPECT_TRUE(browser.mayOpen("http://localhost:8080/level1.html"));
    EXPECT_FALSE(browser.mayOpen(url("assets/config.json")));
    EXPECT_FALSE(browser.mayOpen("ftp://video.example.com/1"));
    // A relative address is refused even for an existing page: it has to go through withOwnPagesIn
    // first.
    EXPECT_FALSE(browser.mayOpen("assets/walkthrough/level1.html"));
}

}  // namespace
}  // namespace lk
