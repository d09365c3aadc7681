// Reading a script: one command a line, words separated by spaces, "quoted
// words" that may hold spaces, # comments. The meaning of the words is the
// runner's business; this only splits and keeps line numbers for messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk::script {

struct Word {
    std::string text;
    bool quoted = false;  // "none" quoted is an address, not the keyword

    bool operator==(const Word&) const = default;
};

struct Command {
    int line = 0;             // 1-based line in the file
    std::vector<Word> words;  // never empty

    const std::string& verb() const { return words.front().text; }
};

struct Script {
    std::string file;  // as given on the command line, for messages
    std::vector<Command> commands;
};

// Splits one line into words. False with a message (without the location)
// on an unterminated quote or a quote glued to other characters.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error);

// Splits a whole script. On failure returns false and sets errorLine and error.
bool parseScript(std::string_view text, Script& out, int& errorLine, std::string& error);

// Reads a script file: a regular file holding at least one command (a
// folder, a FIFO, an empty file or one of comments only is an error). On
// failure returns false with "FILE: ..." or "FILE:LINE: ..." in error.
bool loadScript(const std::string& file, Script& out, std::string& error);

struct Duration {
    enum class Unit { Millis, Frames };
    Unit unit = Unit::Millis;
    int64_t amount = 0;

    bool operator==(const Duration&) const = default;
};

// "700ms", "2s" or "12f"; whole non-negative numbers only.
std::optional<Duration> parseDuration(std::string_view word);

// Whole and decimal numbers as scripts write them ("12", "-3", "1.5").
std::optional<int64_t> parseInt(std::string_view word);
std::optional<double> parseNumber(std::string_view word);

}  // namespace lk::script
