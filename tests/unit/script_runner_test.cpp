// The runner on the real art: exit codes, messages, the data folder and
// screenshots. The walkthroughs themselves are scripts in tests/scripts/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/headless/script_runner.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Runs short scripts through the headless runner on the real art and checks the exit code and the
// two output streams. A test writes its script into a temporary folder, passes the path to run,
// and compares what the runner returned and printed. The code is 0 for a pass, 1 for an unmet
// expectation or a label missing from the art, and 2 for a script that is itself wrong. Messages
// start with the script's path and normally its line, which is why the tests keep the path that
// write returns.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/latchkey-runner-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::string error;
        art_ = test::realArt(&error);
        ASSERT_TRUE(art_) << error;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of its statement, so the text is on disk before a run
    // reads it. Writing the same name again replaces the file, which the table tests rely on.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (fs::path(dir_) / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Both streams are emptied first, so a test that runs several scripts sees the output of the
    // latest run alone.
    int run(ScriptOptions o) {
        out_.str("");
        err_.str("");
        return runScripts(art_, o, out_, err_);
    }
    int run(const std::vector<std::string>& files) {
        ScriptOptions o;
        o.files = files;
        return run(o);
    }

    std::string dir_;
    std::shared_ptr<const ArtPackage> art_;
    std::ostringstream out_, err_;
};

TEST_F(Runner, ReportsTheFirstFailedExpectationWithItsLine) {
    const std::string f = write("f.lks", "# at launch\nexpect screen a1\nexpect screen a2\nexpect screen a3\n");
    EXPECT_EQ(run({f}), 1);
    EXPECT_EQ(err_.str(), f + ":3: expected screen a2, found a1\n");
}

// The loader takes no press: no focus, even once the ring shows. Then the
// advertisement over the play page (the ads are simulated) holds the focus,
// and the message names what has it.
TEST_F(Runner, ExpectFocusAndRing) {
    const std::string f = write("k.lks", "expect focus none\nexpect ring hidden\nkey tab\nexpect ring shown\n"
                                         "expect focus none\nsettle\nexpect focus rateBtn\n");
    EXPECT_EQ(run({f}), 1);
    EXPECT_EQ(err_.str(), f + ":7: expected focus rateBtn, found /adClose\n");
}

TEST_F(Runner, AWrongScriptIsCaughtBeforeItRuns) {
    // The failing expectation on line 1 never runs: the whole file is checked first.
    const std::string f = write("w.lks", "expect screen a5\nfrobnicate\n");
    EXPECT_EQ(run({f}), 2);
    EXPECT_EQ(err_.str(), f + ":2: unknown command: frobnicate\n");
}

TEST_F(Runner, ScriptErrorsFoundWhileRunningNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"tap nosuch\n", ":1: no clip matches nosuch"},
        {"expect visible nosuch\n", ":1: no clip matches nosuch"},
        {"expect focus nosuch\n", ":1: no clip matches nosuch"},
        // The advertisement over the play page covers Play.
        {"settle\ntabto play_btn\n", ":2: tabto play_btn: /play_btn never takes the focus"},
        {"expect shell NO_SUCH_FLAG true\n", ":1: the shell has no flag or field NO_SUCH_FLAG"},
        {"tapat 800 10\n", ":1: the point is off the stage (800, 10)"},
        {"ad close\n", ":1: ad close: no advertisement is showing"},
        {"expect flag 0 1\n", ":1: a flag or item number is a whole number from 1"},
    };
    for (const Case& c : cases) {
        const std::string f = write("e.lks", c.script);
        // Even the expect lines give 2 here: a name or number the runner cannot use is a mistake
        // in the script, not an unmet expectation.
        EXPECT_EQ(run({f}), 2) << c.script;
        // Searching backwards from position 0 can match just at the start, so this asks whether
        // stderr begins with the message and lets more text follow it.
        EXPECT_EQ(err_.str().rfind(f + c.message, 0), 0u) << c.script << " gave: " << err_.str();
    }
}

// The game asking a clip for a label its art lacks fails the script at the
// command during which it asked, or at the start, though nothing shows it.
// The art is the real one with one label taken out of one symbol.
TEST_F(Runner, ALabelTheArtLacksFailsTheScriptWhereTheGameAskedForIt) {
    struct Case {
        const char* symbol;
        const char* label;
        const char* script;
        const char* message;  // after the file's name
    } cases[] = {
        {"GAME_MC", "a3", "expect screen a1\n",
         ": at the start: timeline miss: clip / (symbol GAME_MC) has no label \"a3\" (bindLabel)"},
        {"LoadingPanel", "a1", "settle\ntap play_btn\nsettle\ntap next_btns\nsettle\ntap L1\nexpect screen a5\n",
         ":6: timeline miss: clip /Loadpan_mc (symbol LoadingPanel) has no label \"a1\" (gotoAndStop)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        std::string error;
        art_ = test::realArtChanged("shell.json", [&](nlohmann::json& j) {
            // Taken by reference so that the erase changes the parsed file itself, from which the
            // changed package is built.
            for (nlohmann::json& sym : j["symbols"])
                if (sym["name"] == c.symbol) sym["labels"].erase(c.label);
        }, &error);
        ASSERT_TRUE(art_) << error;
        const std::string f = write("miss.lks", c.script);
        ScriptOptions o;
        o.files = {f};
        // The simulated advertisement would cover the play page's button and stop the taps that
        // lead to the level.
        o.ads = AdsMode::None;
        EXPECT_EQ(run(o), 1);
        EXPECT_EQ(err_.str(), f + c.message + "\n");
    }
    // The same scripts on the art as it is pass.
    art_ = test::realArt();
    for (const Case& c : cases) {
        ScriptOptions o;
        o.files = {write("whole.lks", c.script)};
        o.ads = AdsMode::None;
        EXPECT_EQ(run(o), 0) << c.symbol << ": " << err_.str();
    }
}

TEST_F(Runner, RunsEveryFileAndExitsWithTheWorstCode) {
    const std::string pass = write("p.lks", "expect screen a1\nexpect level none\nexpect running\n");
    const std::string fail = write("f.lks", "expect input locked\n");
    // A tap without a target is caught by the check before running, so this file gives 2.
    const std::string bad = write("b.lks", "tap\n");
    EXPECT_EQ(run({pass}), 0);
    EXPECT_NE(out_.str().find(pass + ": passed"), std::string::npos) << out_.str();
    // The passing file comes last, so returning the last file's code would wrongly give 0.
    EXPECT_EQ(run({fail, pass}), 1);
    EXPECT_NE(out_.str().find(pass + ": passed"), std::string::npos) << "the file after a failure still runs";
    // Codes 2, 1 and 0 in that order: later, milder results do not lower the first.
    EXPECT_EQ(run({bad, fail, pass}), 2);
    // A script file that does not exist counts as 2, like a faulty script.
    EXPECT_EQ(run({pass, dir_ + "/missing.lks"}), 2);
}

// The settings lines before the first command: the network at the start,
// and the records a recorded session starts from (a folder beside the
// script), copied into its data folder.
TEST_F(Runner, TheFirstCommentsSetTheNetworkAndTheRecordsToStartFrom) {
    // Leads from the loader to the first room of level 1. It is used both to make the record and
    // to reach the place where the popUp clip tells offline from online.
    const std::string toLevel = "settle\ntap play_btn\nsettle\ntap next_btns\nsettle\ntap L1\nsettle\n"
                                "tap play_btn\nsettle\n";
    // A real record of level 1, stored by closing the window in it.
    ScriptOptions store;
    store.files = {write("store.lks", "# ads: none\n" + toLevel + "tap RightBtn\nsettle\nquit\n")};
    // A named folder outlives the run, so the record can be copied out of it afterwards.
    store.dataDir = dir_ + "/stored";
    ASSERT_EQ(run(store), 0) << err_.str();
    fs::create_directories(dir_ + "/rec");
    fs::copy_file(dir_ + "/stored/dare1.json", dir_ + "/rec/dare1.json");
    fs::create_directories(dir_ + "/empty");

    // The exit codes separate two kinds of trouble: a folder that is not there or an unknown
    // network word is a faulty script, 2, while a readable folder without the record just leaves
    // the expectation unmet, 1. The row with no network line ends like the online one, so online
    // is the default.
    struct Case {
        std::string header, body;
        int exit;
        std::string message;  // in stderr
    } cases[] = {
        {"# records: rec\n", "expect store dare1 saved\nexpect store dare22 empty\n", 0, ""},
        {"# records: empty\n", "expect store dare1 saved\n", 1, "expected store dare1 saved, found empty"},
        {"", "expect store dare1 saved\n", 1, "found empty"},
        {"# records: nowhere\n", "expect screen a1\n", 2, "no records folder"},
        {"# network: offline\n", toLevel + "expect visible popUp\n", 0, ""},
        {"# network: online\n", toLevel + "expect hidden popUp\n", 0, ""},
        {"", toLevel + "expect hidden popUp\n", 0, ""},
        {"# network: sideways\n", "expect screen a1\n", 2, "online or offline"},
        {"# network: offline\nsettle\n# records: nowhere\n", "expect screen a2\n", 0, ""},  // after a command: a comment
    };
    for (const Case& c : cases) {
        ScriptOptions o;
        // The header follows another settings line, so these rows also show that several settings
        // can stand one after the other.
        o.files = {write("h.lks", "# ads: none\n" + c.header + c.body)};
        EXPECT_EQ(run(o), c.exit) << c.header << err_.str();
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.header << err_.str();
    }
    // A given data folder is started from the records too.
    ScriptOptions given;
    given.files = {write("g.lks", "# records: rec\nexpect store dare1 saved\n")};
    given.dataDir = dir_ + "/given";
    EXPECT_EQ(run(given), 0) << err_.str();
    // Looks on disk as well, to prove that the copy went into the named folder and not into a
    // temporary one.
    EXPECT_TRUE(fs::exists(dir_ + "/given/dare1.json"));
}

TEST_F(Runner, AFreshDataFolderPerScriptIsRemovedAfterwards) {
    // An empty folder of the test's own stands in as the temporary directory, so anything a run
    // leaves behind can be seen.
    const std::string tmp = dir_ + "/tmp";
    fs::create_directory(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const std::string f = write("p.lks", "wait 2s\nrelaunch\nwait 1s\n");
    // The same script twice needs two data folders, each used across a relaunch. This is an EXPECT
    // so that a failure still reaches the unsetenv below; otherwise later tests would inherit a
    // TMPDIR that has been removed.
    EXPECT_EQ(run({f, f}), 0) << err_.str();
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(tmp));

    // A given folder is made if needed and left in place.
    ScriptOptions o;
    o.files = {f};
    // Neither "data" nor "kept" exists yet, so the runner has to make both levels.
    o.dataDir = dir_ + "/data/kept";
    EXPECT_EQ(run(o), 0) << err_.str();
    EXPECT_TRUE(fs::is_directory(o.dataDir));
}

TEST_F(Runner, WritesScreenshotsUnderTheScreenshotFolder) {
    const std::string f = write("s.lks", "wait 10f\nscreenshot loader/first.png\n");
    ScriptOptions o;
    o.files = {f};
    // The folder does not exist yet, nor does the "loader" folder named in the script; the runner
    // creates them.
    o.screenshotDir = dir_ + "/shots";
    ASSERT_EQ(run(o), 0) << err_.str();
    std::ifstream png(dir_ + "/shots/loader/first.png", std::ios::binary);
    ASSERT_TRUE(png) << "no screenshot written";
    char sig[8] = {};
    png.read(sig, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// A replayed script writes its screenshots below the screenshot folder and
// nowhere else: names that leave it are wrong before anything runs, and a
// symbolic link on the way or in the file's place is never followed.
TEST_F(Runner, ScreenshotsStayBelowTheScreenshotFolder) {
    const std::string shots = dir_ + "/shots", outside = dir_ + "/outside";
    fs::create_directories(shots);
    fs::create_directories(outside);
    write("outside/notes.txt", "not a picture");
    fs::create_directory_symlink(outside, shots + "/linked");
    fs::create_symlink(outside + "/notes.txt", shots + "/link.png");
    write("shots/file.png", "a file");
    write("shots/old.png", "the screenshot before");
    auto isPng = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char sig[4] = {};
        in.read(sig, 4);
        return std::string(sig + 1, 3) == "PNG";
    };
    struct Case {
        const char* name;     // as written in the script
        int code;
        const char* message;  // the start of the message after "FILE:2: "; "" when it passes
        const char* written;  // the file written below the folder, if any
    } cases[] = {
        {"\"/tmp/abs.png\"", 2, "a screenshot's path is relative to the screenshot folder", nullptr},
        {"/x.png", 2, "a screenshot's path is relative", nullptr},
        {"../x.png", 2, "a screenshot's path may not hold ..", nullptr},
        {"a/../../x.png", 2, "a screenshot's path may not hold ..", nullptr},
        {"a/../x.png", 2, "a screenshot's path may not hold ..", nullptr},
        {"a/./b.png", 2, "a screenshot's path may not hold .", nullptr},
        {"a//b.png", 2, "an empty folder name", nullptr},
        {"\"\"", 2, "a screenshot needs a file name", nullptr},
        {"a/.png", 2, "a screenshot is a .png file", nullptr},
        {"linked/x.png", 2, "cannot write below ", nullptr},
        {"linked/deeper/x.png", 2, "cannot write below ", nullptr},
        {"link.png", 2, "cannot write ", nullptr},
        {"file.png/x.png", 2, "cannot write below ", nullptr},
        {"deep/er/x.png", 0, "", "deep/er/x.png"},
        {"old.png", 0, "", "old.png"},
        {".x.png", 0, "", ".x.png"},
    };
    for (const Case& c : cases) {
        // The first screenshot shows whether anything ran before the refusal.
        const std::string f = write("s.lks", std::string("screenshot first.png\nscreenshot ") + c.name + "\n");
        fs::remove(shots + "/first.png");
        ScriptOptions o;
        o.files = {f};
        o.screenshotDir = shots;
        EXPECT_EQ(run(o), c.code) << c.name << ": " << err_.str();
        if (c.code) {
            EXPECT_EQ(err_.str().rfind(f + ":2: " + c.message, 0), 0u) << c.name << " gave: " << err_.str();
        }
        if (c.written) {
            EXPECT_TRUE(isPng(shots + "/" + c.written)) << c.name;
        }
        // Refused at run time, the first one was written; by the check, nothing ran.
        const bool ran = c.code == 0 || std::string(c.message).rfind("cannot", 0) == 0;
        EXPECT_EQ(fs::exists(shots + "/first.png"), ran) << c.name;
    }
    // Nothing outside was touched, no link was replaced, nothing was made
    // above the folder, and no temporary file is left.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(outside), {}),
              std::vector<fs::path>{outside + "/notes.txt"});
    std::ifstream notes(outside + "/notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "not a picture");
    EXPECT_TRUE(fs::is_symlink(shots + "/link.png"));
    EXPECT_TRUE(fs::is_symlink(shots + "/linked"));
    EXPECT_FALSE(fs::exists(dir_ + "/x.png"));
    EXPECT_FALSE(fs::exists("/tmp/abs.png"));
    for (const auto& e : fs::recursive_directory_iterator(shots))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

// Without a screenshot folder the names are below the current folder.
TEST_F(Runner, ScreenshotsWithoutAFolderGoBelowTheCurrentOne) {
    const std::string f = write("s.lks", "screenshot here/x.png\n");
    const fs::path was = fs::current_path();
    fs::create_directory(dir_ + "/cwd");
    fs::current_path(dir_ + "/cwd");
    const int code = run({f});
    fs::current_path(was);
    EXPECT_EQ(code, 0) << err_.str();
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/cwd/here/x.png"));
}

TEST_F(Runner, ScreenshotsCanBeMadeSmallerInTheStagesShape) {
    const std::string f = write("s.lks", "screenshot small.png\n");
    // A width of 0 asks for the stage's own size, 800 by 480.
    for (int width : {400, 560, 0}) {
        ScriptOptions o;
        o.files = {f};
        o.screenshotDir = dir_;
        o.screenshotWidth = width;
        ASSERT_EQ(run(o), 0) << err_.str();
        std::ifstream png(dir_ + "/small.png", std::ios::binary);
        // Enough for the 8-byte signature, the first chunk's length and type, 4 bytes each, and
        // then the width at byte 16 and the height at byte 20.
        unsigned char head[24] = {};
        png.read(reinterpret_cast<char*>(head), 24);
        // PNG stores numbers with the high byte first: 400 is 0, 0, 1, 144, that is 256 + 144. The
        // buffer is unsigned so that bytes above 127 do not turn negative before the shift.
        auto be = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
        EXPECT_EQ(be(16), width ? width : 800);
        // The stage is 5 to 3, so the height follows from the width: 400 gives 240 and 560 gives
        // 336.
        EXPECT_EQ(be(20), width ? width * 3 / 5 : 480);
    }
}

TEST_F(Runner, ARingScreenshotPointsAtItsTarget) {
    const std::string f = write("r.lks",
                                "settle\n"
                                "screenshot plain.png\n"
                                "screenshot ringed.png ring play_btn\n");
    ScriptOptions o;
    o.files = {f};
    o.screenshotDir = dir_;
    ASSERT_EQ(run(o), 0) << err_.str();
    auto bytes = [&](const char* name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A file that cannot be opened reads as an empty string, which would differ from the other
    // picture and let the next check pass for nothing.
    EXPECT_FALSE(bytes("plain.png").empty());
    EXPECT_NE(bytes("plain.png"), bytes("ringed.png"));
}

TEST_F(Runner, NewCommandsRefuseWrongWords) {
    // Bad wording and unusable targets give 2. The last row is well formed and its sound simply
    // has not played, so it gives 1.
    struct Case {
        const char* script;
        int code;
        const char* message;
    } cases[] = {
        {"screenshot a.png ring\n", 2, ":1: usage: screenshot FILE.png [ring TARGET]"},
        {"screenshot a.png circle play_btn\n", 2, ":1: usage: screenshot FILE.png [ring TARGET]"},
        {"screenshot a.png ring nosuch\n", 2, ":1: no clip matches nosuch"},
        {"settle\nscreenshot a.png ring ext_level/exYes\n", 2, ":2: ext_level/exYes (/"},
        {"expect played beep 1\n", 2, ":1: no sound named beep"},
        {"expect played no x\n", 2, ":1: a play count is a whole number"},
        {"expect played no\n", 2, ":1: usage: expect played NAME N"},
        {"expect played fanfare 1\n", 1, ":1: expected played fanfare 1, found 0"},
    };
    for (const Case& c : cases) {
        const std::string f = write("e.lks", c.script);
        ScriptOptions o;
        o.files = {f};
        o.screenshotDir = dir_;
        EXPECT_EQ(run(o), c.code) << c.script;
        EXPECT_EQ(err_.str().rfind(f + c.message, 0), 0u) << c.script << " gave: " << err_.str();
    }
}

TEST_F(Runner, RelaunchStartsANewAppFromTheLoader) {
    // No wait follows the relaunch, so a1 must hold at once. A runner that kept the old app would
    // still be on a2.
    const std::string f = write("r.lks",
                                "settle\n"
                                "expect screen a2\n"
                                "relaunch\n"
                                "expect screen a1\n"
                                "expect music stopped\n"
                                "expect running\n");
    EXPECT_EQ(run({f}), 0) << err_.str();
}

TEST_F(Runner, AnExitedAppTakesNoMoreInputUntilRelaunched) {
    // Back before the loader has passed its "a2" exits at once.
    const std::string ok = write("x.lks",
                                 "key back\n"
                                 "expect exited\n"
                                 "screenshot gone.png\n"
                                 "relaunch\n"
                                 "expect running\n"
                                 "expect screen a1\n");
    // A screenshot and an expectation are still allowed after the exit; the wait in the second
    // script is not.
    ScriptOptions o;
    o.files = {ok};
    o.screenshotDir = dir_;
    EXPECT_EQ(run(o), 0) << err_.str();

    const std::string bad = write("y.lks", "key back\nexpect exited\nwait 1s\n");
    EXPECT_EQ(run({bad}), 2);
    EXPECT_EQ(err_.str(), bad + ":3: the app has exited (relaunch it first)\n");
}

}  // namespace
}  // namespace lk
