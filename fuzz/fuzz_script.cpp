// Scripts as anyone could write them: split into commands and words, each
// word read as the runner would (a number, a duration, a clip name).
// Whatever the bytes, no crash or overflow, and what splits keeps the
// properties the runner relies on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontends/headless/script_parser.h"
#include "frontends/headless/target.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lk::script::Script sc;
    int line = 0;
    std::string error;
    if (!lk::script::parseScript(text, sc, line, error)) {
        check(line >= 1 && !error.empty());
        return 0;
    }
    int last = 0;
    for (const lk::script::Command& c : sc.commands) {
        check(!c.words.empty() && c.line > last);
        last = c.line;
        for (const lk::script::Word& w : c.words) {
            if (auto d = lk::script::parseDuration(w.text)) check(d->amount >= 0 && d->amount <= 24LL * 3600 * 1000);
            lk::script::parseInt(w.text);
            lk::script::parseNumber(w.text);
            if (auto t = lk::script::parseTarget(w.text)) {
                check(!t->names.empty());
                for (const std::string& n : t->names) check(!n.empty());
            }
        }
    }
    return 0;
}
