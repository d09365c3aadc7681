// The app's configuration: the shipped file is valid, and every broken one is
// refused with a message that names the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_config.h"

namespace lk {
namespace {

using json = nlohmann::json;

// The path starts from the source tree's absolute or build-given root, so the test reads the
// repository's file and not a copy beside the binary.
const std::string kShipped = std::string(LK_SOURCE_DIR) + "/assets/config.json";

// Builds a fresh document on each call, so a test can alter its own without touching another's.
// The three walkthroughs differ on purpose: https with a query, plain http, and https with a port.
// AValidFileFillsEveryField compares these values literally, so change both together.
json valid() {
    return json::parse(R"({
      "firstAdNetwork": {"applicationId": "app~1", "bannerUnitId": "b/1", "interstitialUnitId": "i/2",
                         "rewardedVideoUnitId": "r/3"},
      "secondAdNetwork": {"applicationId": "v1", "videoZoneId": "z1"},
      "walkthroughs": {"level1": "https://video.example.com/watch?v=1", "level2": "http://video.example.com/2",
                       "level3": "https://video.example.com:8443/watch?v=3"},
      "privacyPolicyHost": "maker.example.com"
    })");
}

TEST(AppConfig, TheShippedFileIsValid) {
    AppConfigResult r = loadAppConfig(kShipped);
    ASSERT_TRUE(r.config) << r.error;
    EXPECT_FALSE(r.config->firstAppId.empty());
    // Levels count from 1 and index the array directly, so slot 0 stays empty.
    EXPECT_TRUE(r.config->WalkIdArr[0].empty());
    // The shipped walkthroughs are the pages the build makes beside the binary.
    const std::string buildDir = std::string(LK_ART_DIR) + "/../..";
    // A page is named relative to the build directory, two levels above LK_ART_DIR. The name must
    // pass isGamePage and the file must open, so the build has to make the pages before this test
    // runs.
    for (int n = 1; n <= 3; ++n) {
        const std::string& page = r.config->WalkIdArr[size_t(n)];
        EXPECT_TRUE(isGamePage(page)) << n << ": " << page;
        EXPECT_TRUE(std::ifstream(buildDir + "/" + page).good()) << page << " is not in the build";
    }
}

// The second argument is the name that errors start with; no file called c.json is read.
TEST(AppConfig, AValidFileFillsEveryField) {
    AppConfigResult r = parseAppConfig(valid().dump(), "c.json");
    // ASSERT ends the test here on a refusal, since the next line dereferences the config.
    ASSERT_TRUE(r.config) << r.error;
    const AppConfig& c = *r.config;
    EXPECT_EQ(c.firstAppId, "app~1");
    EXPECT_EQ(c.bta, "b/1");
    EXPECT_EQ(c.ita, "i/2");
    EXPECT_EQ(c.rta, "r/3");
    EXPECT_EQ(c.secondAppId, "v1");
    EXPECT_EQ(c.videoZone, "z1");
    EXPECT_EQ(c.WalkIdArr[2], "http://video.example.com/2");
    // The file holds only the host; the scheme and the page's path are added by privacyPageUrl.
    EXPECT_EQ(c.privacyPageUrl(), "https://maker.example.com/page/privacy-policy.html");
}

TEST(AppConfig, BrokenFilesAreRefusedNamingTheKey) {
    struct Case {
        const char* pointer;  // what is changed, as a JSON pointer
        json value;           // null: the key is removed
        const char* message;  // after "c.json: "
    };
    // A text where an object belongs gives the same message as a missing object. Some messages
    // stop early because only the start of the error is compared.
    const Case cases[] = {
        {"/firstAdNetwork/applicationId", nullptr, "firstAdNetwork.applicationId: missing"},
        {"/firstAdNetwork/bannerUnitId", nullptr, "firstAdNetwork.bannerUnitId: missing"},
        {"/firstAdNetwork/interstitialUnitId", 7, "firstAdNetwork.interstitialUnitId: must be a text"},
        {"/firstAdNetwork/rewardedVideoUnitId", "", "firstAdNetwork.rewardedVideoUnitId: must not be empty"},
        {"/firstAdNetwork", nullptr, "firstAdNetwork: missing (an object is expected)"},
        {"/secondAdNetwork", "v1", "secondAdNetwork: missing (an object is expected)"},
        {"/secondAdNetwork/videoZoneId", nullptr, "secondAdNetwork.videoZoneId: missing"},
        {"/walkthroughs/level2", nullptr, "walkthroughs.level2: missing"},
        {"/walkthroughs/level1", "ftp://video.example.com/1", "walkthroughs.level1: must be an http or https address"},
        {"/walkthroughs/level3", "javascript:alert(1)", "walkthroughs.level3: must be an http or https address"},
        {"/walkthroughs/level3", "https://", "walkthroughs.level3: must be an http or https address"},
        {"/walkthroughs/level1", "https://video.example.com/a b", "walkthroughs.level1: must be an http or https"},
        {"/walkthroughs/level2", "../walkthrough/level2.html", "walkthroughs.level2: must be an http or https"},
        {"/walkthroughs/level2", "file:///tmp/level2.html", "walkthroughs.level2: must be an http or https"},
        {"/privacyPolicyHost", nullptr, "privacyPolicyHost: missing"},
        {"/privacyPolicyHost", "https://maker.example.com", "privacyPolicyHost: must be a host name"},
        {"/privacyPolicyHost", "maker.example.com/page", "privacyPolicyHost: must be a host name"},
    };
    for (const Case& c : cases) {
        json doc = valid();
        const json::json_pointer p(c.pointer);
        // Removal needs the parent object: "/walkthroughs/level2" erases "level2" from
        // "/walkthroughs", and for "/privacyPolicyHost" the parent is the whole document.
        // Assigning null would instead leave the key present.
        if (c.value.is_null()) doc[p.parent_pointer()].erase(p.back());
        else doc[p] = c.value;
        AppConfigResult r = parseAppConfig(doc.dump(), "c.json");
        EXPECT_FALSE(r.config) << c.pointer;
        // Searching backwards from position 0 can match only at the start, so 0 means the error
        // begins with the expected text; anything else gives npos.
        EXPECT_EQ(r.error.rfind(std::string("c.json: ") + c.message, 0), 0u) << c.pointer << " gave: " << r.error;
    }
}

// Three separate stages fail here: text that does not parse, JSON whose root is an array, and a
// file that cannot be opened, where the path itself leads the message.
TEST(AppConfig, UnreadableFilesAreRefused) {
    EXPECT_EQ(parseAppConfig("{", "c.json").error, "c.json: not valid JSON");
    EXPECT_EQ(parseAppConfig("[]", "c.json").error, "c.json: the configuration must be a JSON object");
    AppConfigResult r = loadAppConfig("/nonexistent/config.json");
    EXPECT_FALSE(r.config);
    EXPECT_EQ(r.error, "/nonexistent/config.json: cannot read the configuration");
}

TEST(AppConfig, HttpAddresses) {
    // The scheme is matched without regard to case, and a host without a dot is accepted.
    for (const char* good : {"https://a.example/x", "HTTP://a.example", "http://localhost:8080/?q=1"})
        EXPECT_TRUE(isHttpAddress(good)) << good;
    for (const char* bad : {"", "a.example", "file:///etc/passwd", "https:///x", "https://a b", "https://a\n",
                            "https://-a.example", "https://a.example:99999"})
        EXPECT_FALSE(isHttpAddress(bad)) << bad;
}

TEST(AppConfig, GamePages) {
    // Dots within a name are fine, as in "c.d.html"; it is a whole segment of "." or ".." that is
    // refused below.
    for (const char* good : {"assets/walkthrough/level1.html", "level-2_b.html", "a/b/c.d.html"})
        EXPECT_TRUE(isGamePage(good)) << good;
    for (const char* bad : {"", ".html", "/assets/walkthrough/level1.html", "assets/../../etc/x.html",
                            "assets/./level1.html", "assets//level1.html", "assets/walkthrough/", "level1.htm",
                            "file:///a/level1.html", "https://a.example/level1.html", "assets\\level1.html",
                            "a b.html", "level1.html?x=1", "level1.html#top", "%2e%2e/level1.html"})
        EXPECT_FALSE(isGamePage(bad)) << bad;
}

TEST(AppConfig, NoPrivacyPageWithoutAHost) { EXPECT_EQ(AppConfig{}.privacyPageUrl(), ""); }

}  // namespace
}  // namespace lk
