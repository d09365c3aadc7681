// Splitting script lines into words, durations, and whole scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/headless/script_parser.h"

namespace lk::script {
namespace {

// Checks the script parser from its smallest piece upwards: a line becomes words, a word becomes a
// duration or a number, and a whole text becomes numbered commands. The two helpers build expected
// words, one for bare words and one for words that stood in quotes. Refused input shows up as
// false with an error text, or as an empty optional for durations and numbers.
Word w(const char* t) { return {t, false}; }
Word q(const char* t) { return {t, true}; }

// Spaces and tabs separate words in any number, and a # outside quotes ends the line even when
// glued to a word. Empty quotes still make a word, while a blank line makes none.
TEST(ScriptWords, SplitsLinesAsTheLanguageSays) {
    struct Case {
        const char* line;
        std::vector<Word> words;
    } cases[] = {
        {"tap L1", {w("tap"), w("L1")}},
        {"  tap\tL1   x6  ", {w("tap"), w("L1"), w("x6")}},
        {"expect text TimeTxt \"479\"", {w("expect"), w("text"), w("TimeTxt"), q("479")}},
        {"expect opened \"http://a.b/c d\"", {w("expect"), w("opened"), q("http://a.b/c d")}},
        {"expect text T \"\"", {w("expect"), w("text"), w("T"), q("")}},
        {"expect text T \"say \\\"hi\\\" \\\\ \"", {w("expect"), w("text"), w("T"), q("say \"hi\" \\ ")}},
        {"expect text T \"a # b\" # and a comment", {w("expect"), w("text"), w("T"), q("a # b")}},
        {"wait 2s# glued comment", {w("wait"), w("2s")}},
        {"# only a comment", {}},
        {"", {}},
        {"settle\r", {w("settle")}},  // files written on Windows
    };
    for (const Case& c : cases) {
        std::vector<Word> got;
        std::string err;
        EXPECT_TRUE(splitWords(c.line, got, err)) << c.line << ": " << err;
        EXPECT_EQ(got, c.words) << c.line;
    }
}

TEST(ScriptWords, RejectsBrokenQuotes) {
    // In turn: a quote never closed, text straight after a closing quote, a quote opening in the
    // middle of a word, and a lone quote.
    for (const char* line : {"expect text T \"479", "expect text T \"4\"79", "expect text T 4\"79\"", "\""}) {
        std::vector<Word> got;
        std::string err;
        EXPECT_FALSE(splitWords(line, got, err)) << line;
        EXPECT_FALSE(err.empty()) << line;
    }
}

TEST(ScriptDurations, ReadsMillisecondsSecondsAndFrames) {
    using U = Duration::Unit;
    // Seconds are stored as milliseconds, so 2s becomes 2000, while frames stay a count. The unit
    // must follow whole digits directly, and a number too big to hold is refused instead of
    // wrapping round.
    struct Case {
        const char* word;
        std::optional<Duration> want;
    } cases[] = {
        {"700ms", Duration{U::Millis, 700}},
        {"2s", Duration{U::Millis, 2000}},
        {"0s", Duration{U::Millis, 0}},
        {"12f", Duration{U::Frames, 12}},
        {"480s", Duration{U::Millis, 480000}},
        {"1.5s", std::nullopt},
        {"-2s", std::nullopt},
        {"+2s", std::nullopt},
        {"ms", std::nullopt},
        {"s", std::nullopt},
        {"12", std::nullopt},
        {"12m", std::nullopt},
        {"2 s", std::nullopt},
        {"99999999999999999999ms", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDuration(c.word), c.want) << c.word;
}

TEST(ScriptFile, KeepsLineNumbersAndSkipsBlankLines) {
    Script s;
    int line = 0;
    std::string err;
    ASSERT_TRUE(parseScript("# walkthrough\n\ntap L1\n   \nwait 2s # the loader\nsettle", s, line, err)) << err;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[0].verb(), "tap");
    EXPECT_EQ(s.commands[1].line, 5);
    // The trailing comment adds no words: "wait" and "2s" make two.
    EXPECT_EQ(s.commands[1].words.size(), 2u);
    EXPECT_EQ(s.commands[2].line, 6);
}

TEST(ScriptFile, NamesTheLineOfABrokenQuote) {
    Script s;
    int line = 0;
    std::string err;
    EXPECT_FALSE(parseScript("settle\n\nexpect text T \"oops\nsettle\n", s, line, err));
    EXPECT_EQ(line, 3);
    EXPECT_NE(err.find("quote"), std::string::npos) << err;
}

TEST(ScriptNumbers, ReadsWholeAndDecimalNumbersOnly) {
    EXPECT_EQ(parseInt("479"), 479);
    EXPECT_EQ(parseInt("-3"), -3);
    // A decimal point is refused even where the value is whole.
    EXPECT_EQ(parseInt("3.0"), std::nullopt);
    EXPECT_EQ(parseInt("3x"), std::nullopt);
    EXPECT_EQ(parseInt(""), std::nullopt);
    EXPECT_EQ(parseNumber("-800"), -800.0);
    EXPECT_EQ(parseNumber("12.5"), 12.5);
    EXPECT_EQ(parseNumber("1e3"), std::nullopt);  // scripts write plain numbers
    EXPECT_EQ(parseNumber("twelve"), std::nullopt);
}

}  // namespace
}  // namespace lk::script
