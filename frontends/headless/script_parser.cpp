/*
 * Turns script text into commands of words with line numbers, and words into numbers and
 * durations. loadScript reads the file, parseScript cuts it into lines and splitWords cuts a line
 * into words; an error travels back up that path and gains its file and line on the way. The parse
 * functions for single words stand apart: they return nullopt unless the whole word fits, and
 * leave the message to the caller.
 */
#include "frontends/headless/script_parser.h"

#include <charconv>
#include <limits>

#include "platform/runtime/file_read.h"

namespace lk::script {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        // Outside quotes a # begins a comment even right after a word: `tap a#b` gives the words
        // tap and a.
        if (line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                w.text += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            if (i < n && !isSpace(line[i]) && line[i] != '#') {
                error = "a quoted word must be followed by a space";
                return false;
            }
        } else {
            while (i < n && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote inside a word (quote the whole word)";
                    return false;
                }
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

bool parseScript(std::string_view text, Script& out, int& errorLine, std::string& error) {
    out.commands.clear();
    int lineNo = 0;
    size_t pos = 0;
    // With `<=` a text that ends in a newline yields one more empty line; it adds no command,
    // since blank lines count in lineNo but are not stored.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++lineNo;
        Command cmd;
        cmd.line = lineNo;
        if (!splitWords(text.substr(pos, end - pos), cmd.words, error)) {
            errorLine = lineNo;
            return false;
        }
        if (!cmd.words.empty()) out.commands.push_back(std::move(cmd));
        pos = end + 1;
    }
    return true;
}

bool loadScript(const std::string& file, Script& out, std::string& error) {
    // Far more than any script; a script is written by hand.
    constexpr size_t kMaxScriptBytes = 16u << 20;
    std::string text, why;
    if (readRegularFile(file, kMaxScriptBytes, text, why) != FileRead::Ok) {
        error = file + ": cannot read the script: " + why;
        return false;
    }
    out.file = file;
    // A run of nothing must not pass as a run that checked something.
    if (text.empty()) {
        error = file + ": the script is empty";
        return false;
    }
    int line = 0;
    std::string message;
    if (!parseScript(text, out, line, message)) {
        error = file + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    if (out.commands.empty()) {
        error = file + ": the script holds no command (only blank lines and comments)";
        return false;
    }
    return true;
}

std::optional<int64_t> parseInt(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // from_chars takes a minus sign but no plus, so the plus is cut off first.
    if (word.front() == '+') word.remove_prefix(1);
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Leftover characters or overflow refuse the word: "12x" stops before the x and gives nullopt.
    if (ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view word) {
    if (word.empty()) return std::nullopt;
    if (word.front() == '+') word.remove_prefix(1);
    double v = 0;
    // The fixed format knows no exponent, so "1e3" stops at the e and is refused.
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v,
                                     std::chars_format::fixed);
    if (ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
    return v;
}

std::optional<Duration> parseDuration(std::string_view word) {
    Duration d;
    std::string_view digits;
    // "ms" has to be tried before "s", since 700ms ends with both.
    if (word.ends_with("ms")) {
        d.unit = Duration::Unit::Millis;
        digits = word.substr(0, word.size() - 2);
    } else if (word.ends_with("s")) {
        d.unit = Duration::Unit::Millis;
        digits = word.substr(0, word.size() - 1);
    } else if (word.ends_with("f")) {
        d.unit = Duration::Unit::Frames;
        digits = word.substr(0, word.size() - 1);
    } else {
        return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    // parseInt would take a sign here, so the digits are checked first.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    auto v = parseInt(digits);
    if (!v) return std::nullopt;
    const bool seconds = word.ends_with("s") && !word.ends_with("ms");
    // A day of simulated time is more than any script needs; beyond it is a typo.
    constexpr int64_t kMaxMillis = 24LL * 3600 * 1000;
    if (seconds) {
        // Comparing before multiplying keeps the product in range: 86400s is the largest accepted,
        // and 2s becomes 2000 ms.
        if (*v > kMaxMillis / 1000) return std::nullopt;
        d.amount = *v * 1000;
    } else {
        if (*v > kMaxMillis) return std::nullopt;
        d.amount = *v;
    }
    return d;
}

}  // namespace lk::script
