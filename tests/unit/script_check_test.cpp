// A script is checked whole before it runs: command names and the form of
// their arguments.
#include <gtest/gtest.h>

#include <string>

#include "frontends/headless/script_runner.h"

namespace lk {
namespace {

// Runs one script text through both stages, parsing and then checking, and folds the outcome into
// one string: empty means accepted, anything else is the message. Only text goes in and no game is
// built, so a target such as play_btn is judged by its form, not by whether such a clip exists.
std::string check(const std::string& text) {
    script::Script s;
    // Set by hand because the script comes from a string. The checker's messages open with this
    // name, and the expected errors below spell out "t.lks:", so the two must change together.
    s.file = "t.lks";
    int line = 0;
    std::string err;
    // The prefix keeps the stages apart. A script that fails here gives "parse: ...", which can't
    // match an expected error starting with "t.lks:", so each wrong script below has to get
    // through the parser and be refused by checkScript.
    if (!script::parseScript(text, s, line, err)) return "parse: " + err;
    // err counts only when the check returns false; on success the result is empty whatever err
    // holds.
    return checkScript(s, err) ? "" : err;
}

// Each entry is a one-line script checked by itself, so one refusal can't hide another. The list
// is kept by hand: a new command or argument form is covered only once a line for it is added.
// Several entries sit on the edge of what is allowed, such as the negative point in "releaseat -1
// -1", "step 0" and "clicks 0".
TEST(ScriptCheck, AcceptsEveryCommandOfTheLanguage) {
    const char* good[] = {
        "tap play_btn", "tap /StartGameMc/MainGameMc1/play_btn x6", "tapat 400 240", "tapat 0.5 -3",
        "pressat 400 240", "releaseat 401.25 240", "releaseat -1 -1", "quit",
        "select 3", "key back", "key menu", "key search",
        "key tab", "key shift-tab", "key enter", "key space", "key left", "key right", "key up", "key down",
        "key pageup", "key pagedown", "hold h", "release h", "tabto next_btns", "tabto PAN_MC/CONT_MC/md2",
        "expect focus play_btn", "expect focus PAN_MC/CONT_MC/md1", "expect focus none",
        "expect ring shown", "expect ring hidden",
        "wait 700ms", "wait 2s", "wait 12f", "settle",
        "deactivate", "activate", "resume", "offline", "online", "relaunch",
        "ad close", "ad refuse banner", "ad accept interstitial", "ad refuse rewarded", "ad expire video",
        "screenshot level/select.png", "expect ad showing interstitial", "expect ad showing none",
        "expect ad banner shown", "expect ad banner none",
        "expect screen a4", "expect label L2 a1", "expect frame loadbtn 2", "expect position level_ad 0 -800",
        "expect visible play_btn", "expect hidden MuteMc", "expect present TimeTxt", "expect absent TimeTxt",
        "expect text TimeTxt \"479\"", "expect text TimeTxt 479",
        "expect input locked", "expect input unlocked",
        "expect shell GAME_STARTED true", "expect shell LEVEL_NUM 2",
        "expect level TIMECNT 479", "expect level none",
        "expect flag 3 1", "expect taken 12 0", "expect complete 1 6 1",
        "expect inventory 5 3 1", "expect inventory empty", "expect selected 4", "expect selected none",
        "expect store dare1 empty", "expect store dare22 saved",
        "expect music playing", "expect music stopped", "expect clicks 0",
        "expect opened walkthrough 2", "expect opened walkthrough 2 step 7", "expect opened walkthrough 1 step 0",
        "expect opened privacy", "expect opened \"https://x.y/z\"",
        "expect opened none", "expect exited", "expect running",
    };
    // The accepted result is the empty string, so a failure prints the checker's own message
    // beside the line that caused it.
    for (const char* line : good) EXPECT_EQ(check(line), "") << line;
}

TEST(ScriptCheck, NamesTheLineOfTheFirstWrongCommand) {
    struct Case {
        // Whole script text with its newlines, so a case can put good lines ahead of the wrong
        // one.
        const char* script;
        const char* error;  // "t.lks:LINE: ..." must start with this
    } cases[] = {
        {"settle\nfrobnicate now\n", "t.lks:2: unknown command: frobnicate now"},
        {"expect\n", "t.lks:1: expect what?"},
        {"expect colour L1 red\n", "t.lks:1: unknown command: expect colour L1 red"},
        {"\"tap\" L1\n", "t.lks:1: unknown command"},  // quoted words are never keywords
        {"tap\n", "t.lks:1: usage: tap TARGET"},
        {"tap L1 6\n", "t.lks:1: a tap count"},
        {"tap L1 x0\n", "t.lks:1: a tap count"},
        {"tap a//b\n", "t.lks:1: bad target"},
        {"tapat 10\n", "t.lks:1: usage"},
        {"tapat ten 10\n", "t.lks:1: tapat takes two numbers"},
        {"pressat 10\n", "t.lks:1: usage: pressat X Y"},
        {"releaseat 1 2 3\n", "t.lks:1: usage: releaseat X Y"},
        {"releaseat x 1\n", "t.lks:1: releaseat takes two numbers"},
        {"quit now\n", "t.lks:1: usage: quit"},
        {"select 0\n", "t.lks:1: an item number"},
        {"key home\n", "t.lks:1: the keys are"},
        {"key \"tab\"\n", "t.lks:1: the keys are"},  // a quoted word is no key name
        {"key shift+tab\n", "t.lks:1: the keys are"},
        {"hold\n", "t.lks:1: usage: hold h"},
        {"tabto\n", "t.lks:1: usage: tabto TARGET"},
        {"tabto a/\n", "t.lks:1: bad target"},
        {"hold shift\n", "t.lks:1: expected h, not shift"},
        {"release h h\n", "t.lks:1: usage: release h"},
        {"expect focus\n", "t.lks:1: usage: expect focus"},
        {"expect focus a//b\n", "t.lks:1: bad target"},
        {"expect ring on\n", "t.lks:1: expected shown|hidden, not on"},
        {"ad\n", "t.lks:1: usage: ad close"},
        {"ad close now\n", "t.lks:1: ad close takes nothing more"},
        {"ad refuse popup\n", "t.lks:1: expected interstitial|rewarded|banner|video, not popup"},
        {"ad expire banner\n", "t.lks:1: expected video, not banner"},
        {"ad fill video\n", "t.lks:1: expected close|refuse|accept|expire, not fill"},
        {"expect ad showing banner\n", "t.lks:1: expected interstitial|rewarded|video|none, not banner"},
        {"expect ad banner visible\n", "t.lks:1: expected shown|none, not visible"},
        {"# fine\n\nwait 2\n", "t.lks:3: a duration"},
        {"wait 1.5s\n", "t.lks:1: a duration"},
        {"settle 2s\n", "t.lks:1: usage: settle"},
        {"screenshot shot.jpg\n", "t.lks:1: a screenshot is a .png"},
        {"expect frame L1 two\n", "t.lks:1: a frame"},
        {"expect position L1 3\n", "t.lks:1: usage"},
        {"expect input off\n", "t.lks:1: expected locked|unlocked"},
        {"expect music \"playing\"\n", "t.lks:1: expected playing|stopped"},
        {"expect level TIMECNT\n", "t.lks:1: expect level NAME VALUE"},
        {"expect flag 3 2\n", "t.lks:1: expected 0|1"},
        {"expect inventory 5 x\n", "t.lks:1: expect inventory"},
        {"expect store dare1 full\n", "t.lks:1: expected empty|saved"},
        {"expect opened walkthrough 4\n", "t.lks:1: a walkthrough"},
        {"expect opened walkthrough 1 step\n", "t.lks:1: expect opened walkthrough N [step K]"},
        {"expect opened walkthrough 1 stage 3\n", "t.lks:1: expect opened walkthrough N [step K]"},
        {"expect opened walkthrough 1 step -2\n", "t.lks:1: a step is"},
        {"expect opened walkthrough 1 step x\n", "t.lks:1: a step is"},
        {"expect opened http://x.y\n", "t.lks:1: an address is written in quotes"},
        {"expect clicks -1\n", "t.lks:1: a click count"},
        {"expect exited now\n", "t.lks:1: usage"},
    };
    for (const Case& c : cases) {
        const std::string err = check(c.script);
        // rfind with position 0 can match only at the very start, so this is a prefix test: 0 on a
        // match, npos otherwise. The expected text may therefore stop early, as "t.lks:1: usage"
        // does, leaving the rest of the wording free to change. A script wrongly accepted gives an
        // empty err, which matches no prefix here and fails too.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.script << " gave: " << err;
    }
}

}  // namespace
}  // namespace lk
