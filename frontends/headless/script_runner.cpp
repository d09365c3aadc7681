/*
 * Plays script files against the real game on simulated time and turns each file into an exit
 * code. runFile loads a script, has every command looked up and its arguments checked in
 * kCommands, and only then prepares the data folder and launches the game in a Session. The
 * commands run in order, each through its table row, and the first outcome that is not Ok ends the
 * file. Session owns the game and the recording services, which outlive a relaunch except for the
 * lifecycle one. The run functions unpack parsed arguments without testing them, so they depend on
 * the checks having passed.
 */
#include "frontends/headless/script_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <utility>

#include "app/app_config.h"
#include "app/game.h"
#include "app/walk_steps.h"
#include "engine/feedback.h"
#include "frontends/headless/headless_services.h"
#include "frontends/headless/recorded_script.h"
#include "frontends/headless/target.h"
#include "levels/level_catalog.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/tappables.h"
#include "platform/runtime/timeline_miss.h"

namespace lk {

namespace fs = std::filesystem;
using script::Command;
using script::Word;

namespace {

// In microseconds of the game's clock, not of real time. The message in settle spells out the 60
// seconds, so the two have to change together.
constexpr Micros kSettleLimit = 60LL * 1000 * 1000;
// The strip scrolls in steps; far more than the nine positions it has.
constexpr int kMaxScrollSteps = 40;

// --- outcomes ---------------------------------------------------------------

enum class Status { Ok, Failed, Wrong };

// How one command ended. Failed means that the game is in another state than the script expects,
// Wrong that the command could not be carried out or makes no sense here. runFile turns the two
// into different exit codes, so a new command has to choose between them with care.
struct Outcome {
    Status status = Status::Ok;
    std::string message;  // Failed: "expected ..., found ..."; Wrong: what is wrong
};

Outcome ok() { return {}; }
Outcome wrong(std::string msg) { return {Status::Wrong, std::move(msg)}; }

// --- formatting -------------------------------------------------------------

std::string quote(const std::string& s) {
    // Quotes and backslashes inside the text get a backslash in front, so that the end of the text
    // can be told from a quote within it when it stands in a message.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string wordText(const Word& w) { return w.quoted ? quote(w.text) : w.text; }

// The command as written, from word `from` on.
std::string echo(const Command& cmd, size_t from) {
    // Words that were quoted in the script are quoted again, which keeps "none" the text apart
    // from none the keyword in messages.
    std::string s;
    for (size_t i = from; i < cmd.words.size(); ++i) s += (s.empty() ? "" : " ") + wordText(cmd.words[i]);
    return s;
}

// "expected <the expectation as written>, found <found>".
Outcome failed(const Command& cmd, const std::string& found) {
    // Word 0 is left out because "expected" takes its place: for `expect input locked` the message
    // reads "expected input locked, found unlocked". This makes the function fit for the expect
    // commands alone.
    return {Status::Failed, "expected " + echo(cmd, 1) + ", found " + found};
}

std::string fmtNumber(double v) {
    // A value within a billionth of a whole number is printed as that number, so a coordinate that
    // picked up a rounding error, such as 119.9999999999, reads 120.
    if (std::fabs(v - std::round(v)) < 1e-9) return std::to_string(int64_t(std::llround(v)));
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << v;
    std::string t = s.str();
    while (!t.empty() && t.back() == '0') t.pop_back();
    return t;
}

// Values read from the game as text match when equal as text or as numbers.
bool sameValue(const std::string& expected, const std::string& found) {
    // The text comparison comes first and settles names and words. The numeric one lets a script
    // write 3 where the game reports 3.0; when either side is not a number, the two differ.
    if (expected == found) return true;
    auto a = script::parseNumber(expected), b = script::parseNumber(found);
    return a && b && std::fabs(*a - *b) < 1e-9;
}

// A ring round a rectangle of the stage, dark under bright so that it shows
// on any ground: the strokes of a screenshot's pointer.
std::vector<ShapeData> ringAround(const Rect& r) {
    // The ring stands 10 units outside the rectangle, with radii of at least 18 so that a tiny
    // target still gets a visible one. For a target of 20 by 10 the radii are 20 and 18 (15 raised
    // to the minimum). The dark stroke is 8 wide and the bright one 4, which leaves 2 units of
    // dark on either side of the bright line, provided that the dark one comes first in the list.
    const double pad = 10, rx = r.w / 2 + pad, ry = r.h / 2 + pad;
    std::vector<ShapeData> out(2);
    for (size_t i = 0; i < 2; ++i) {
        out[i].path.addEllipse(r.x + r.w / 2, r.y + r.h / 2, std::max(rx, 18.0), std::max(ry, 18.0));
        out[i].stroke.kind = Paint::Kind::Solid;
        out[i].stroke.color = Color{i == 0 ? 0xE0301000u : 0xFFFFD21Fu};
        out[i].strokeWidth = i == 0 ? 8 : 4;
    }
    return out;
}

// Why a clip does not show: the first of it and its ancestors that is hidden.
std::string hiddenBy(const Clip& c) {
    for (const Clip* a = &c; a; a = a->parent())
        if (!a->visible()) return a == &c ? "hidden" : "hidden by " + a->path();
    // Callers come here after visibleOnStage() has said no. When no clip up to the root is hidden,
    // its place is what is left to blame.
    return "off the stage";
}

// --- writing a screenshot -------------------------------------------------

// The stage drawn at width x height as the bytes of a PNG file.
bool encodePng(const DisplayList& list, int width, int height, std::string& png, std::string& why) {
    // The limit is tested before any surface is made, so a bad size ends with a message that names
    // it.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        why = "bad screenshot size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_status_t st = cairo_surface_status(surface);
    if (st == CAIRO_STATUS_SUCCESS) {
        // Cairo asks for a flush before its pixels are written directly and for a dirty mark
        // afterwards. Without the mark it may go on using what it knew of the surface before the
        // drawing.
        cairo_surface_flush(surface);
        CairoRasterizer().draw(list, cairo_image_surface_get_data(surface), width, height,
                               cairo_image_surface_get_stride(surface));
        cairo_surface_mark_dirty(surface);
        // Cairo hands over the PNG in pieces, and each is appended to the string behind the
        // closure pointer. The lambda captures nothing because cairo takes a plain function
        // pointer.
        st = cairo_surface_write_to_png_stream(
            surface,
            [](void* out, const unsigned char* data, unsigned int n) {
                static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
                return CAIRO_STATUS_SUCCESS;
            },
            &png);
    }
    // Also reached when the surface could not be made: cairo then returns an error surface rather
    // than null, and destroying that is allowed.
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) why = cairo_status_to_string(st);
    return st == CAIRO_STATUS_SUCCESS;
}

// Owns one file descriptor and closes it on the way out, so that the early returns of writeBelow
// leak none. It cannot be copied, since two owners would close the same number twice, the second
// time perhaps after it was given to another file. A negative number stands for none.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    // Gives the descriptor up without closing it, for a caller that wants to see the result of
    // close itself.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// What stands at `name` in the folder `dir` when it is not what was wanted.
std::string whatIsThere(int dir, const std::string& name) {
    struct stat st {};
    // The entry itself is examined, not what it points to. A link to a folder would otherwise be
    // reported as a folder, which hides why opening it without following links was refused.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "a symbolic link (not followed)";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return "a file";
}

// Writes `bytes` as `name` (checked by screenshotNameError) below the folder
// `root`. Each folder on the way is opened from the one above it without
// following a symbolic link, and made there when missing; the file goes
// under a temporary name first and is renamed over the old one, so a link
// in its place is replaced rather than followed and a file cut short never
// takes the place of a whole one. `root` itself is the user's and may be a
// link.
bool writeBelow(const std::string& root, const std::string& name, const std::string& bytes, std::string& why) {
    const std::string top = root.empty() ? "." : root;
    std::error_code ec;
    // The error is not looked at here: whether the folder can be used is decided by the open
    // below, which also supplies the reason for the message.
    fs::create_directories(top, ec);
    Fd dir(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        why = "cannot open the screenshot folder " + top + ": " + std::strerror(errno);
        return false;
    }
    std::string where = top;
    size_t from = 0;
    // Each turn opens one folder and leaves `from` at the start of the next name. For "a/b/c.png"
    // the folders a and b are opened in turn, and the loop ends with from at 4, where the leaf
    // c.png starts.
    for (size_t slash; (slash = name.find('/', from)) != std::string::npos; from = slash + 1) {
        const std::string part = name.substr(from, slash - from);
        where += "/" + part;
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(dir.get(), part.c_str(), flags);
        if (next < 0 && errno == ENOENT) {
            // EEXIST is no failure: another process may have made the folder since the open. The
            // second open uses the same flags, so whatever appeared there still has to be a real
            // folder and not a link.
            if (::mkdirat(dir.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
                why = "cannot make the folder " + where + ": " + std::strerror(errno);
                return false;
            }
            next = ::openat(dir.get(), part.c_str(), flags);
        }
        if (next < 0) {
            // dir is still the folder above at this point, which is what whatIsThere needs in
            // order to look the name up.
            why = "cannot write below " + where + ": it is " + whatIsThere(dir.get(), part);
            return false;
        }
        // The parent is closed only now that its child is open. From here on names are looked up
        // in the child, so renaming a folder higher up does not redirect the write.
        dir.reset(next);
    }
    const std::string leaf = name.substr(from);
    const std::string path = top + "/" + name;
    struct stat st {};
    // A missing name or a regular file lets the write go on. A folder, a link or a device at that
    // name stops it before a temporary file is made.
    if (::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        why = "cannot write " + path + ": it is " + whatIsThere(dir.get(), leaf);
        return false;
    }
    std::string temp;
    Fd file;
    // Tries names such as ".c.png.4321-0.part", then -1 and so on, up to a hundred. O_EXCL makes a
    // name that is taken fail with EEXIST instead of reusing the file; another error would come
    // back for the next name too, so it ends the search.
    for (int i = 0; i < 100 && file.get() < 0; ++i) {
        temp = "." + leaf + "." + std::to_string(::getpid()) + "-" + std::to_string(i) + ".part";
        // file holds no descriptor when reset is called here, so nothing is closed and errno still
        // belongs to openat in the tests that follow.
        file.reset(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.get() < 0 && errno != EEXIST) break;
    }
    if (file.get() < 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // interruption by a signal is tried again, and any other lack of progress ends the loop with
    // done short of the size.
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const int writeErr = done == bytes.size() ? 0 : errno ? errno : EIO;
    // Some file systems report a failed write only when the file is closed, so the result counts.
    // The descriptor is released first, or the destructor would close the number a second time.
    const int closeErr = ::close(file.release()) == 0 ? 0 : errno;
    const int err = writeErr ? writeErr : closeErr;
    // With an error already known the rename is skipped, and the old picture stays. Both names are
    // in the same folder, so the rename swaps the file in one step, and a reader sees the old
    // picture or the new one, never a part.
    if (err || ::renameat(dir.get(), temp.c_str(), dir.get(), leaf.c_str()) != 0) {
        // Saved before unlinkat, which may set errno itself and would put the wrong reason into
        // the message.
        const int e = err ? err : errno;
        ::unlinkat(dir.get(), temp.c_str(), 0);
        why = "cannot write " + path + ": " + std::strerror(e);
        return false;
    }
    return true;
}

// --- the command table ------------------------------------------------------

class Session;
using Run = Outcome (*)(Session&, const Command&);
// "" when the arguments have the right form, else what is wrong.
using Check = std::string (*)(const Command&);

// One row of the command table. lookup finds the row by name, counts the arguments and calls
// check, all before a game exists. run can therefore take the form of its arguments as given, and
// whatever it dereferences has to be covered by check and by the two counts. Names that the
// running game alone knows, such as clips or shell fields, are left to run.
struct CommandDef {
    const char* name;   // "tap", or "expect label"
    const char* usage;  // for messages
    int minArgs, maxArgs;  // words after the name; maxArgs -1 = any
    bool drivesApp;     // refused once the app has exited
    Check check;        // may be null
    Run run;
};

// How many words of a command its name takes: 1 for "tap", 2 for "expect label". lookup subtracts
// this from the number of words to get the number of arguments.
int keyWords(const CommandDef& s) { return std::string_view(s.name).find(' ') == std::string_view::npos ? 1 : 2; }

// Argument i of a command whose name takes skip words. In `expect frame TARGET 3`, argument 1 with
// a skip of 2 is the 3.
const Word& arg(const Command& c, size_t i, int skip) { return c.words[size_t(skip) + i]; }

// --- argument checks --------------------------------------------------------

std::string checkTargetWord(const Word& w) {
    std::string err;
    if (!script::parseTarget(w.text, &err)) return err;
    return {};
}

// "x3" gives 3, while "x0", a bare "x" and a quoted "x3" give nothing. The sign is tested on the
// text because "x+3" could otherwise pass as a number. runTap dereferences the result, relying on
// checkTap to have refused the rest.
std::optional<int64_t> tapCount(const Word& w) {
    if (w.quoted || w.text.size() < 2 || w.text[0] != 'x') return std::nullopt;
    auto n = script::parseInt(std::string_view(w.text).substr(1));
    if (!n || *n < 1 || w.text[1] == '+' || w.text[1] == '-') return std::nullopt;
    return n;
}

std::string checkTap(const Command& c) {
    if (auto e = checkTargetWord(arg(c, 0, 1)); !e.empty()) return e;
    if (c.words.size() == 3 && !tapCount(c.words[2])) return "a tap count is written x2, x6, ...";
    return {};
}

std::string checkTapAt(const Command& c) {
    // tapat, pressat and releaseat share this check, so the message takes the command's name from
    // the script.
    if (!script::parseNumber(c.words[1].text) || !script::parseNumber(c.words[2].text))
        return c.words[0].text + " takes two numbers";
    return {};
}

std::string checkItemNumber(const Word& w) {
    auto n = script::parseInt(w.text);
    if (!n || *n < 1) return "an item number is a whole number from 1";
    return {};
}

std::string checkSelect(const Command& c) { return checkItemNumber(c.words[1]); }

// The keys that play without a pointer, by their names in scripts.
constexpr std::pair<const char*, NavKey> kNavKeys[] = {
    {"tab", NavKey::Tab},     {"shift-tab", NavKey::ShiftTab}, {"enter", NavKey::Enter},
    {"space", NavKey::Space}, {"left", NavKey::Left},          {"right", NavKey::Right},
    {"up", NavKey::Up},       {"down", NavKey::Down},          {"pageup", NavKey::PageUp},
    {"pagedown", NavKey::PageDown}, {"escape", NavKey::Escape},
};

std::optional<NavKey> navKeyNamed(const Word& w) {
    // A quoted word never names one of these keys, in line with the other keywords.
    for (const auto& [name, key] : kNavKeys)
        if (!w.quoted && w.text == name) return key;
    return std::nullopt;
}

std::string checkKey(const Command& c) {
    const std::string& k = c.words[1].text;
    if (navKeyNamed(c.words[1])) return {};
    // The three device keys are told apart in runKey, which takes whatever is neither back nor
    // menu for search. A device key added here needs its own case there as well.
    if (k != "back" && k != "menu" && k != "search")
        return "the keys are back, menu, search, escape, tab, shift-tab, enter, space, left, right, up, down, "
               "pageup and pagedown";
    return {};
}

std::string checkWait(const Command& c) {
    if (!script::parseDuration(c.words[1].text)) return "a duration is written 700ms, 2s or 12f";
    return {};
}

// A screenshot's name is a path below the screenshot folder: plain names
// joined by '/', so that a replayed script from elsewhere writes nowhere
// else. "" when it is one, else what is wrong.
std::string screenshotNameError(const std::string& name) {
    if (name.empty()) return "a screenshot needs a file name";
    if (name.front() == '/') return "a screenshot's path is relative to the screenshot folder, not " + quote(name);
    size_t from = 0;
    // Takes the path apart at each slash; every part has to be a plain name, and the last one also
    // has to be a picture. "shots/a.png" passes with the parts shots and a.png.
    while (true) {
        const size_t slash = name.find('/', from);
        const std::string part = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // A path that ends in a slash lands here too, since nothing follows its last separator.
        if (part.empty()) return "an empty folder name in " + quote(name) + " (a doubled /)";
        if (part == "." || part == "..")
            return "a screenshot's path may not hold " + part + " (it stays below the screenshot folder): " +
                   quote(name);
        if (slash == std::string::npos) {
            // Five characters is the least that leaves a name before the suffix, so ".png" alone
            // is refused.
            if (!part.ends_with(".png") || part.size() < 5) return "a screenshot is a .png file";
            return {};
        }
        from = slash + 1;
    }
}

std::string checkScreenshot(const Command& c) {
    if (auto e = screenshotNameError(c.words[1].text); !e.empty()) return e;
    if (c.words.size() == 2) return {};
    // The table allows one to three arguments, which would let `screenshot a.png ring` through
    // without a target. Either the file stands alone or both further words are there.
    if (c.words.size() != 4 || c.words[2].quoted || c.words[2].text != "ring") return "usage: screenshot FILE.png [ring TARGET]";
    return checkTargetWord(c.words[3]);
}

// For the expect commands, whose name takes two words, so the target is word 2.
std::string checkOneTarget(const Command& c) { return checkTargetWord(arg(c, 0, 2)); }

std::string checkFrame(const Command& c) {
    if (auto e = checkOneTarget(c); !e.empty()) return e;
    auto n = script::parseInt(arg(c, 1, 2).text);
    if (!n || *n < 1) return "a frame is a whole number from 1";
    return {};
}

std::string checkPosition(const Command& c) {
    if (auto e = checkOneTarget(c); !e.empty()) return e;
    if (!script::parseNumber(arg(c, 1, 2).text) || !script::parseNumber(arg(c, 2, 2).text))
        return "a position is two numbers";
    return {};
}

// Passes an unquoted word that equals one of the choices. The refusal lists them joined by a bar,
// as in "expected locked|unlocked, not open".
std::string checkOneOf(const Word& w, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (!w.quoted && w.text == a) return {};
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : "|") + std::string(a);
    return "expected " + list + ", not " + wordText(w);
}

std::string checkInput(const Command& c) { return checkOneOf(c.words[2], {"locked", "unlocked"}); }
std::string checkMusic(const Command& c) { return checkOneOf(c.words[2], {"playing", "stopped"}); }
std::string checkStore(const Command& c) { return checkOneOf(c.words[3], {"empty", "saved"}); }

std::string checkTabTo(const Command& c) { return checkTargetWord(c.words[1]); }

std::string checkHold(const Command& c) { return checkOneOf(c.words[1], {"h"}); }

std::string checkRing(const Command& c) { return checkOneOf(c.words[2], {"shown", "hidden"}); }

std::string checkFocus(const Command& c) {
    // A bare none means that nothing has the focus. In quotes it is read as a target, the way
    // expectFocus reads it as well.
    if (!c.words[2].quoted && c.words[2].text == "none") return {};
    return checkOneTarget(c);
}

std::string checkLevel(const Command& c) {
    // One argument has to be the keyword none; with two, the first is a member's name, which can
    // be tested only against an open level, so expectLevel does that.
    if (c.words.size() == 3) {
        if (c.words[2].quoted || c.words[2].text != "none") return "expect level NAME VALUE, or expect level none";
    }
    return {};
}

std::string checkClicks(const Command& c) {
    auto n = script::parseInt(c.words[2].text);
    if (!n || *n < 0) return "a click count is a whole number";
    return {};
}

// expect played NAME N: a sound of the art by name.
std::string checkPlayed(const Command& c) {
    const std::string& name = c.words[2].text;
    bool known = name == "Button";
    // The names come from the engine's own list, so a new effect can be used in scripts without a
    // change here. Button is not taken from that list and is named apart.
    for (const char* effect : effects::kAll) known = known || name == effect;
    if (!known) {
        std::string names = "Button";
        for (const char* effect : effects::kAll) names += std::string(", ") + effect;
        return "no sound named " + name + " (the sounds: " + names + ")";
    }
    auto n = script::parseInt(c.words[3].text);
    if (!n || *n < 0) return "a play count is a whole number";
    return {};
}

std::string checkSaid(const Command& c) {
    const Word& w = c.words[2];
    // A quoted text must not be empty, and an unquoted word must be none. expect said and expect
    // caption share this check, which is why the message takes the name from word 1.
    if (w.quoted ? w.text.empty() : w.text != "none")
        return "expect " + c.words[1].text + " \"TEXT\" (the words in quotes), or expect " +
               c.words[1].text + " none";
    return {};
}

std::string checkFlag(const Command& c) {
    // The item number's message is replaced because this check serves both expect flag and expect
    // taken.
    if (auto e = checkItemNumber(c.words[2]); !e.empty()) return "a flag or item number is a whole number from 1";
    return checkOneOf(c.words[3], {"0", "1"});
}

std::string checkComplete(const Command& c) {
    for (int i = 2; i <= 3; ++i)
        if (!checkItemNumber(c.words[size_t(i)]).empty()) return "rooms and spots are whole numbers from 1";
    return checkOneOf(c.words[4], {"0", "1"});
}

std::string checkInventory(const Command& c) {
    // empty counts only on its own. In `expect inventory empty 3` it falls through to the loop and
    // is refused as a number.
    if (c.words.size() == 3 && !c.words[2].quoted && c.words[2].text == "empty") return {};
    for (size_t i = 2; i < c.words.size(); ++i)
        if (!checkItemNumber(c.words[i]).empty()) return "expect inventory N N ..., or expect inventory empty";
    return {};
}

std::string checkSelected(const Command& c) {
    if (!c.words[2].quoted && c.words[2].text == "none") return {};
    return checkItemNumber(c.words[2]);
}

std::string checkOpened(const Command& c) {
    const Word& w = c.words[2];
    if (w.quoted) return c.words.size() == 3 ? "" : "expect opened \"URL\" takes one address";
    if (w.text == "walkthrough") {
        // Six words with step in the fifth place name a step, four name the page alone. Five
        // words, a step without its number, fit neither form and get the usage line.
        const bool step = c.words.size() == 6 && !c.words[4].quoted && c.words[4].text == "step";
        if (c.words.size() != 4 && !step) return "expect opened walkthrough N [step K]";
        auto n = script::parseInt(c.words[3].text);
        if (!n || *n < 1 || *n > levels::count())
            return "a walkthrough is that of a level, 1 to " + std::to_string(levels::count());
        if (step) {
            auto k = script::parseInt(c.words[5].text);
            if (!k || *k < 0) return "a step is 1 or more, or 0 for the page's top";
        }
        return {};
    }
    if (c.words.size() != 3) return "expect opened walkthrough N|privacy|\"URL\"|none";
    if (w.text == "privacy" || w.text == "none") return {};
    return "an address is written in quotes";
}

std::string checkAd(const Command& c) {
    const Word& what = c.words[1];
    // The table lets ad take one or two arguments, and each form settles its own count here: close
    // stands alone, while the others need a kind.
    if (!what.quoted && what.text == "close")
        return c.words.size() == 2 ? "" : "ad close takes nothing more";
    if (c.words.size() != 3) return "usage: ad close | ad refuse|accept KIND | ad expire video";
    if (!what.quoted && what.text == "expire") return checkOneOf(c.words[2], {"video"});
    if (!what.quoted && (what.text == "refuse" || what.text == "accept"))
        return checkOneOf(c.words[2], {"interstitial", "rewarded", "banner", "video"});
    return "expected close|refuse|accept|expire, not " + wordText(what);
}

std::string checkExpectAd(const Command& c) {
    const Word& what = c.words[2];
    if (!what.quoted && what.text == "showing")
        return checkOneOf(c.words[3], {"interstitial", "rewarded", "video", "none"});
    if (!what.quoted && what.text == "banner") return checkOneOf(c.words[3], {"shown", "none"});
    return "expected showing|banner, not " + wordText(what);
}

// --- one script file's run --------------------------------------------------

class Session {
public:
    // Launches the game at once, so the network has to be set before launch() for the game to
    // start with the state the script asked for. The options are kept by reference and must
    // outlive the session.
    Session(std::shared_ptr<const ArtPackage> art, std::string dataDir, std::string screenshotDir, AppConfig config,
            AdsMode ads, bool online, const ScriptOptions& options)
        : options_(options),
          art_(std::move(art)),
          dataDir_(std::move(dataDir)),
          screenshotDir_(std::move(screenshotDir)),
          config_(std::move(config)),
          adsMode_(ads) {
        network_.setOnline(online);
        launch();
    }
    // The game goes first because it was given plain pointers to the sound, browser, network and
    // lifecycle services held here.
    ~Session() { game_.reset(); }

    Game& game() { return *game_; }
    Runtime& rt() { return game_->runtime(); }
    RecordingSound& sound() { return sound_; }
    RecordingBrowser& browser() { return browser_; }
    ScriptedNetwork& network() { return network_; }
    // What the simulated networks fill; it outlives a relaunch, like the device.
    AdFillPlan& adFill() { return adFill_; }
    AdsMode adsMode() const { return adsMode_; }
    const AppConfig& config() const { return config_; }
    // Each launch makes a new game with its own clock. The time of the earlier ones is added up in
    // relaunch, so the total covers the whole script.
    Micros simulated() const { return simulatedBefore_ + game_->runtime().now(); }

    // A new process on the same data folder.
    void relaunch() {
        // Read before the game is destroyed, since its clock goes with it. The order below matters
        // as well: the lifecycle service is dropped after the game that points to it, and the
        // sound is told last, because no handler of the killed game was there to stop the music.
        // Data folder, network, browser and fill plan carry over.
        simulatedBefore_ += game_->runtime().now();
        saidSeen_ = 0;  // the new process has said nothing yet
        // Killed: the old game goes without any of its handlers running.
        game_.reset();
        lifecycle_.reset();
        sound_.processKilled();
        launch();
    }

    // The shell and the lifecycle service both know when the app asked to
    // exit; they must tell the same story.
    Outcome exited(bool& out) {
        const bool byGame = game_->exited();
        const bool byService = lifecycle_->exitRequested();
        if (byGame != byService)
            return wrong(std::string("the game says it has ") + (byGame ? "" : "not ") +
                         "exited, but the lifecycle service was " + (byService ? "" : "not ") + "asked to exit");
        out = byGame;
        return ok();
    }

    // A target that does not resolve is Wrong and not Failed, even in an expectation: there is no
    // clip whose state could be compared. Scripts that ask whether a clip exists go through
    // findAll instead.
    Outcome resolve(const Word& w, ClipPtr& out) {
        std::string err;
        auto pattern = script::parseTarget(w.text, &err);
        if (!pattern) return wrong(err);
        script::Resolution r = script::resolveTarget(*rt().root(), *pattern, w.text);
        if (!r.clip) return wrong(r.error);
        out = r.clip;
        return ok();
    }

    std::vector<ClipPtr> findAll(const Word& w) {
        auto pattern = script::parseTarget(w.text);
        return pattern ? script::findClips(*rt().root(), *pattern) : std::vector<ClipPtr>{};
    }

    Outcome tapPoint(Vec2 p, const std::string& what) {
        const ArtPackage& a = rt().art();
        // The right and bottom edges are outside: on a stage 800 wide, x 799.5 can be tapped and x
        // 800 cannot.
        if (p.x < 0 || p.y < 0 || p.x >= a.stageWidth || p.y >= a.stageHeight)
            return wrong(what + " is off the stage (" + fmtNumber(p.x) + ", " + fmtNumber(p.y) + ")");
        // Press and release come at the same moment of simulated time. Timers and frames move only
        // when a later command advances the clock.
        game_->pointerDown(p);
        game_->pointerUp(p);
        return ok();
    }

    // A press alone; its release comes with a later command.
    Outcome pressPoint(Vec2 p) {
        // The press has to land on the stage, as in tapPoint, although its release may be
        // anywhere.
        const ArtPackage& a = rt().art();
        if (p.x < 0 || p.y < 0 || p.x >= a.stageWidth || p.y >= a.stageHeight)
            return wrong("the point is off the stage (" + fmtNumber(p.x) + ", " + fmtNumber(p.y) + ")");
        game_->pointerDown(p);
        return ok();
    }

    // The tap goes to a point, not to the clip: the centre of the part that shows is pressed, and
    // whatever the game finds there takes it. A clip covered by another is therefore not reached,
    // just as for a player. Hidden clips and those with nothing on the stage are refused first,
    // since they have no such point.
    Outcome tapClip(const Clip& c, const std::string& what) {
        if (!c.visibleOnStage()) return wrong(what + " (" + c.path() + ") is " + hiddenBy(c));
        const Rect r = c.shownBounds();
        if (r.empty()) return wrong(what + " (" + c.path() + ") shows nothing on the stage");
        return tapPoint(r.centre(), "the centre of " + what + " (" + c.path() + ")");
    }

    // At rest as settle means it: input is accepted, no tween runs and no one-shot timer is
    // waiting.
    bool quiet() { return rt().inputEnabled() && !rt().tweening() && !rt().oneShotPending(); }

    Outcome settle() {
        const Micros start = rt().now();
        // Rest has to be seen on both sides of a frame, because a frame may start something new. A
        // game already at rest takes one frame to confirm it; one that comes to rest at frame 5 is
        // done at frame 6.
        bool before = quiet();
        while (true) {
            rt().advanceFrames(1);
            bool gone = false;
            // An app that has exited will not come to rest any more, so its exit ends the wait as
            // a success. Whether it should have exited is for a later expectation to say.
            if (Outcome o = exited(gone); o.status != Status::Ok) return o;
            if (gone) return ok();
            const bool after = quiet();
            if (before && after) return ok();
            before = after;
            // Measured on the simulated clock from the start of this command, so a slow machine
            // does not shorten the limit.
            if (rt().now() - start >= kSettleLimit) {
                std::string why;
                if (!rt().inputEnabled()) why += ", input locked";
                if (rt().tweening()) why += ", a tween running";
                if (rt().oneShotPending()) why += ", a one-shot timer pending";
                return wrong("the game did not settle within 60 simulated seconds (" + why.substr(2) + ")");
            }
        }
    }

    // With `ring`, a ring is drawn round what the target shows, to point at it.
    Outcome screenshot(const std::string& file, const ClipPtr& ring = nullptr) {
        // inspectScreen sees the runtime whichever way the picture is taken. captureScreenshot
        // replaces the drawing and the file: with it set, nothing is written below the screenshot
        // folder and a ring is left out.
        if (options_.inspectScreen) options_.inspectScreen(file, rt());
        if (options_.captureScreenshot) {  // the stage as the game draws it, no ring
            DisplayList list;
            rt().buildDisplayList(list);
            options_.captureScreenshot(file, list);
            return ok();
        }
        DisplayList list;
        game_->buildDisplayList(list);
        // The draw commands point to these shapes, so the vector has to live until encodePng has
        // finished and must not grow once the first command is made.
        std::vector<ShapeData> marks;
        if (ring) marks = ringAround(ring->shownBounds());
        for (const ShapeData& m : marks) {
            DrawCmd cmd;
            cmd.shape = &m;
            list.cmds.push_back(cmd);
        }
        std::string png, err;
        const int w = screenshotWidth_ > 0 ? screenshotWidth_ : rt().art().stageWidth;
        // The height follows the stage's proportions, and adding half the stage's width before the
        // division rounds it to the nearest pixel. For a width of 333 on a stage of 800 by 480
        // that is (159840 + 400) / 800 = 200.
        const int h = screenshotWidth_ > 0 ? (screenshotWidth_ * rt().art().stageHeight + rt().art().stageWidth / 2) /
                                                 rt().art().stageWidth
                                           : rt().art().stageHeight;
        if (!encodePng(list, w, h, png, err)) return wrong("cannot draw the screenshot " + file + ": " + err);
        if (!writeBelow(screenshotDir_, file, png, err)) return wrong(err);
        return ok();
    }

    // The captions said since the last call (or the launch), in order.
    std::vector<std::string> takeSaid() {
        // The runtime's list is read, not emptied. What is new is told by serial numbers, and the
        // last one is remembered so that the next call starts after it. relaunch sets the mark
        // back to 0 for the new process.
        std::vector<std::string> out;
        for (const Said& said : rt().said())
            if (said.serial > saidSeen_) out.push_back(said.text);
        if (!rt().said().empty()) saidSeen_ = rt().said().back().serial;
        return out;
    }

    const std::string& dataDir() const { return dataDir_; }
    void setScreenshotWidth(int width) { screenshotWidth_ = width; }

private:
    void launch() {
        // A new recorder for each launch, because its exit request cannot be taken back: a
        // relaunched game would count as exited from the start. The other services are handed on
        // as they are.
        lifecycle_ = std::make_unique<RecordingLifecycle>();
        Services services;
        services.sound = &sound_;
        services.browser = &browser_;
        services.lifecycle = lifecycle_.get();
        services.network = &network_;
        services.dataDir = dataDir_;
        services.ads = adsMode_;
        services.adFill = &adFill_;
        game_ = std::make_unique<Game>(art_, services, config_);
        game_->start();
    }

    const ScriptOptions& options_;
    std::shared_ptr<const ArtPackage> art_;
    std::string dataDir_;
    std::string screenshotDir_;
    // 0 stands for the stage's own size.
    int screenshotWidth_ = 0;
    RecordingSound sound_;
    RecordingBrowser browser_;
    ScriptedNetwork network_;
    AppConfig config_;
    AdsMode adsMode_;
    AdFillPlan adFill_;
    std::unique_ptr<RecordingLifecycle> lifecycle_;
    std::unique_ptr<Game> game_;
    Micros simulatedBefore_ = 0;
    uint64_t saidSeen_ = 0;  // the serial of the last caption an expectation has seen
};

// --- input ------------------------------------------------------------------

Outcome runTap(Session& s, const Command& c) {
    // The count was checked before the run, so it is there. For x3 the order is tap, frame, tap,
    // frame, tap: no frame follows the last one, and the next command sees the state right after
    // it.
    const int64_t times = c.words.size() == 3 ? *tapCount(c.words[2]) : 1;
    for (int64_t i = 0; i < times; ++i) {
        if (i > 0) {
            s.rt().advanceFrames(1);
            bool gone = false;
            if (Outcome o = s.exited(gone); o.status != Status::Ok) return o;
            if (gone) return wrong("the app exited after tap " + std::to_string(i) + " of " + std::to_string(times));
        }
        ClipPtr clip;
        // Looked up again for each tap, because the tap before or the frame between may have
        // replaced the clip or moved it.
        if (Outcome o = s.resolve(c.words[1], clip); o.status != Status::Ok) return o;
        if (Outcome o = s.tapClip(*clip, c.words[1].text); o.status != Status::Ok) return o;
    }
    return ok();
}

// Dereferences both numbers; checkTapAt, which all three commands with points share, has made sure
// that they parse.
Vec2 pointOf(const Command& c) { return {*script::parseNumber(c.words[1].text), *script::parseNumber(c.words[2].text)}; }

Outcome runTapAt(Session& s, const Command& c) { return s.tapPoint(pointOf(c), "the point"); }
Outcome runPressAt(Session& s, const Command& c) { return s.pressPoint(pointOf(c)); }
// A release may come off the stage: a pointer let go outside the window, or
// the press given up for a second finger.
Outcome runReleaseAt(Session& s, const Command& c) {
    s.game().pointerUp(pointOf(c));
    return ok();
}

// The panel's visible window: the stage, cut by every mask above the slot
// (the art masks the strip to the panel's window).
Rect panelWindow(Session& s, const Clip& slot) {
    const ArtPackage& a = s.rt().art();
    return slot.cutByAncestorMasks(Rect{0, 0, double(a.stageWidth), double(a.stageHeight)});
}

// Taps slot N of the panel, scrolling it into view first as a player would. Each round measures
// the slot and the window afresh, taps the slot if its centre is inside, and otherwise taps one
// arrow and lets the game settle. The other exits of the loop are errors, one for each way in
// which scrolling cannot help.
Outcome runSelect(Session& s, const Command& c) {
    const std::string n = std::to_string(*script::parseInt(c.words[1].text));
    const std::string slotName = "md" + n;
    Word slotWord{"PAN_MC/CONT_MC/" + slotName, false};
    ClipPtr slot;
    if (Outcome o = s.resolve(slotWord, slot); o.status != Status::Ok) return o;
    Clip* panel = slot->parent() ? slot->parent()->parent() : nullptr;  // PAN_MC
    int lastDirection = 0;
    for (int step = 0;; ++step) {
        const Rect r = slot->stageBounds();
        if (r.empty()) return wrong(slotName + " shows nothing on the stage");
        const Vec2 centre = r.centre();
        const Rect window = panelWindow(s, *slot);
        if (window.contains(centre)) {
            s.game().pointerDown(centre);
            s.game().pointerUp(centre);
            return ok();
        }
        const std::string cannot = "cannot bring " + slotName + " into the panel's window: ";
        // The arrows are used to move the strip up and down, so a centre left or right of the
        // window can never be brought in. An empty window means that the masks leave nothing to
        // see.
        if (window.empty() || centre.x < window.x || centre.x >= window.x + window.w)
            return wrong(cannot + "it lies beside it");
        if (step >= kMaxScrollSteps) return wrong(cannot + "too many scroll steps");
        // Above the window: the strip has to move down, which Down_Arr does.
        const int direction = centre.y < window.y ? 1 : -1;
        // The needed direction changes when a step carried the slot from one side of the window to
        // the other. Going back would repeat the same jump, so the loop ends here instead of
        // swinging to and fro.
        if (lastDirection != 0 && direction != lastDirection)
            return wrong(cannot + "one scroll step carries it past the window");
        lastDirection = direction;
        const char* arrowName = direction > 0 ? "Down_Arr" : "Up_Arr";
        ClipPtr arrow = panel ? panel->child(arrowName) : nullptr;
        if (!arrow) return wrong(cannot + "the panel has no " + arrowName);
        // With input locked the tap would have no effect, and the test for movement below would
        // blame the end of the strip instead of the lock.
        if (!s.rt().inputEnabled()) return wrong(cannot + "input is locked, so " + arrowName + " takes no tap");
        if (Outcome o = s.tapClip(*arrow, arrowName); o.status != Status::Ok) return o;
        // The strip has to come to rest before it is measured again; a position taken halfway
        // could show the wrong direction or no movement.
        if (Outcome o = s.settle(); o.status != Status::Ok) return o;
        bool gone = false;
        if (Outcome o = s.exited(gone); o.status != Status::Ok) return o;
        if (gone) return wrong("the app exited while scrolling the panel");
        const Rect moved = slot->stageBounds();
        // An unchanged centre after the settled tap means that the strip has reached its end, and
        // more taps would change nothing.
        if (!moved.empty() && moved.centre().y == centre.y)
            return wrong(cannot + std::string(arrowName) + " does not move the strip any further");
    }
}

Outcome runKey(Session& s, const Command& c) {
    if (auto nav = navKeyNamed(c.words[1])) {
        s.game().navKey(*nav);
        return ok();
    }
    const std::string& k = c.words[1].text;
    s.game().key(k == "back" ? DeviceKey::Back : k == "menu" ? DeviceKey::Menu : DeviceKey::Search);
    return ok();
}

// Tab, as a player presses it, until the target has the focus (and the ring
// shows): one round of what can be tapped at most.
Outcome runTabTo(Session& s, const Command& c) {
    ClipPtr want;
    if (Outcome o = s.resolve(c.words[1], want); o.status != Status::Ok) return o;
    // The focus is tested before each Tab, so a target that already has it with the ring showing
    // takes none. With five clips to tap, round is 6 and the loop tests seven times, enough to
    // come past each of them once. The bound keeps a target that never gets the focus from holding
    // up the run.
    const size_t round = tappables(s.rt()).size() + 1;
    for (size_t i = 0; i <= round; ++i) {
        if (s.game().keyFocus().ringShown() && s.game().focused() == want) return ok();
        s.game().navKey(NavKey::Tab);
    }
    return wrong("tabto " + c.words[1].text + ": " + want->path() + " never takes the focus (it cannot be tapped now)");
}

// Holding H: the outlines of what can be tapped show until it is released.
Outcome runHold(Session& s, const Command&) { s.game().holdOutlines(true); return ok(); }
Outcome runRelease(Session& s, const Command&) { s.game().holdOutlines(false); return ok(); }

// --- time -------------------------------------------------------------------

// Frame by frame, so that an app that exits on the way stops there: an
// exited app runs no more frames or timers.
Outcome runWait(Session& s, const Command& c) {
    const script::Duration d = *script::parseDuration(c.words[1].text);
    Runtime& rt = s.rt();
    const bool frames = d.unit == script::Duration::Unit::Frames;
    // Milliseconds to microseconds: 700ms ends 700000 after now. The value plays no part when the
    // duration is in frames.
    const Micros end = rt.now() + d.amount * 1000;
    for (int64_t shown = 0; frames ? shown < d.amount : rt.now() < end; ++shown) {
        // A wait in time stops exactly at its end, even between two frames, because the last step
        // is cut to it. A wait in frames goes from one frame to the next and counts them. A
        // duration of 0 does not enter the loop in either case.
        rt.advanceTo(frames ? rt.nextFrameTime() : std::min(end, rt.nextFrameTime()));
        bool gone = false;
        if (Outcome o = s.exited(gone); o.status != Status::Ok) return o;
        if (gone) break;
    }
    return ok();
}

Outcome runSettle(Session& s, const Command&) { return s.settle(); }

// --- the app and the device -------------------------------------------------

Outcome runDeactivate(Session& s, const Command&) { s.game().deactivate(); return ok(); }
Outcome runActivate(Session& s, const Command&) { s.game().activate(); return ok(); }
Outcome runResume(Session& s, const Command&) { s.game().resume(); return ok(); }
Outcome setOnline(Session& s, bool on) {
    // The service is changed before the game is told, so a game that looks at its interfaces while
    // handling the news finds the new state.
    s.network().setOnline(on);
    s.game().networkChanged();
    return ok();
}
Outcome runOffline(Session& s, const Command&) { return setOnline(s, false); }
Outcome runOnline(Session& s, const Command&) { return setOnline(s, true); }
Outcome runRelaunch(Session& s, const Command&) { s.relaunch(); return ok(); }
Outcome runQuit(Session& s, const Command&) { s.game().quit(); return ok(); }
// The full-screen ad on show, from either network; null when there is none.
ClipPtr shownFullScreenAd(Session& s) {
    if (SimulatedFirstAdNetwork* first = s.game().simulatedFirstAds())
        if (ClipPtr c = first->fullScreen()) return c;
    if (SimulatedSecondAdNetwork* second = s.game().simulatedSecondAds())
        if (ClipPtr c = second->fullScreen()) return c;
    return nullptr;
}

Outcome runAd(Session& s, const Command& c) {
    // Every ad command needs the simulated networks, refuse and accept included, although those
    // two merely set the plan. In a run without ads they are reported rather than ignored.
    if (!s.game().simulatedFirstAds() || !s.game().simulatedSecondAds())
        return wrong(echo(c, 0) + ": the ad networks are not simulated in this run (--ads none)");
    const std::string& what = c.words[1].text;
    if (what == "close") {
        ClipPtr ad = shownFullScreenAd(s);
        if (!ad) return wrong("ad close: no advertisement is showing");
        ClipPtr close = ad->child("adClose");
        if (!close) return wrong("ad close: the advertisement has no adClose control");
        // A tap like a player's: it goes through hit testing, overlays first.
        return s.tapClip(*close, "the advertisement's close control");
    }
    if (what == "expire") {
        if (!s.game().simulatedSecondAds()->expireReady()) return wrong("ad expire video: no video is ready");
        return ok();
    }
    const std::string& kind = c.words[2].text;
    const bool fill = what == "accept";
    // Sets one switch of the plan that the session owns. An ad already on show is not touched
    // here, and the choice holds until a later command changes it, across a relaunch as well.
    AdFillPlan& plan = s.adFill();
    if (kind == "banner") plan.banner = fill;
    else if (kind == "interstitial") plan.interstitial = fill;
    else if (kind == "rewarded") plan.rewarded = fill;
    else plan.video = fill;
    return ok();
}
Outcome runScreenshot(Session& s, const Command& c) {
    ClipPtr ring;
    if (c.words.size() == 4) {
        if (Outcome o = s.resolve(c.words[3], ring); o.status != Status::Ok) return o;
        // Tested before the picture is drawn: a ring round a centre off the stage would point at
        // nothing the reader can see.
        const Rect r = ring->shownBounds();
        const Vec2 mid = r.centre();
        if (r.w <= 0 || mid.x < 0 || mid.y < 0 || mid.x >= s.rt().art().stageWidth || mid.y >= s.rt().art().stageHeight)
            return wrong(c.words[3].text + " (" + ring->path() + ") shows nothing on the stage to ring");
    }
    return s.screenshot(c.words[1].text, ring);
}

// --- expectations -----------------------------------------------------------

Outcome expectScreen(Session& s, const Command& c) {
    // The label at which the root timeline stands serves as the name of the screen.
    const std::string found = s.rt().root()->currentLabel();
    return found == c.words[2].text ? ok() : failed(c, found.empty() ? "no label" : found);
}

Outcome expectLabel(Session& s, const Command& c) {
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    const std::string found = clip->currentLabel();
    return found == c.words[3].text ? ok() : failed(c, found.empty() ? "no label" : found);
}

Outcome expectFrame(Session& s, const Command& c) {
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    const int64_t want = *script::parseInt(c.words[3].text);
    return clip->currentFrame() == want ? ok() : failed(c, std::to_string(clip->currentFrame()));
}

Outcome expectPosition(Session& s, const Command& c) {
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    const double x = *script::parseNumber(c.words[3].text), y = *script::parseNumber(c.words[4].text);
    // Positions match within a thousandth of a unit, so 120.0004 passes for 120. Both coordinates
    // have to.
    if (std::fabs(clip->x() - x) < 1e-3 && std::fabs(clip->y() - y) < 1e-3) return ok();
    return failed(c, fmtNumber(clip->x()) + " " + fmtNumber(clip->y()));
}

Outcome expectVisible(Session& s, const Command& c) {
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    return clip->visibleOnStage() ? ok() : failed(c, hiddenBy(*clip));
}

Outcome expectHidden(Session& s, const Command& c) {
    // The clip has to exist: one that is gone makes the command Wrong, not Ok. For that case
    // scripts have expect absent.
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    return clip->visibleOnStage() ? failed(c, "visible (" + clip->path() + ")") : ok();
}

Outcome expectPresent(Session& s, const Command& c) {
    // One match is enough, and whether it can be seen is not asked.
    return s.findAll(c.words[2]).empty() ? failed(c, "none") : ok();
}

Outcome expectAbsent(Session& s, const Command& c) {
    std::vector<ClipPtr> all = s.findAll(c.words[2]);
    if (all.empty()) return ok();
    std::string paths;
    for (const ClipPtr& p : all) paths += (paths.empty() ? "" : ", ") + p->path();
    return failed(c, paths);
}

Outcome expectText(Session& s, const Command& c) {
    ClipPtr clip;
    if (Outcome o = s.resolve(c.words[2], clip); o.status != Status::Ok) return o;
    // Other kinds of clip are a mistake in the script, not an unexpected state of the game, and so
    // are reported as Wrong.
    if (clip->kind() != Clip::Kind::Text) return wrong(clip->path() + " is not a text field");
    return clip->text() == c.words[3].text ? ok() : failed(c, quote(clip->text()));
}

Outcome expectFocus(Session& s, const Command& c) {
    const ClipPtr found = s.game().focused();
    if (!c.words[2].quoted && c.words[2].text == "none") return found ? failed(c, found->path()) : ok();
    ClipPtr want;
    if (Outcome o = s.resolve(c.words[2], want); o.status != Status::Ok) return o;
    // The very same clip is wanted: another one with the same name elsewhere in the tree does not
    // count.
    if (found == want) return ok();
    return failed(c, found ? found->path() : "none");
}

Outcome expectRing(Session& s, const Command& c) {
    const std::string found = s.game().keyFocus().ringShown() ? "shown" : "hidden";
    return found == c.words[2].text ? ok() : failed(c, found);
}

Outcome expectInput(Session& s, const Command& c) {
    const std::string found = s.rt().inputEnabled() ? "unlocked" : "locked";
    return found == c.words[2].text ? ok() : failed(c, found);
}

Outcome expectShell(Session& s, const Command& c) {
    const std::string& name = c.words[2].text;
    // An unknown name gives Wrong, so that a misspelt field is not mistaken for a wrong value in
    // the game.
    std::optional<std::string> v = s.game().shellValue(name);
    if (!v) return wrong("the shell has no flag or field " + name);
    return sameValue(c.words[3].text, *v) ? ok() : failed(c, *v);
}

Outcome expectLevel(Session& s, const Command& c) {
    // The number of words tells the two forms apart; checkLevel has made sure that a single
    // argument is none.
    if (c.words.size() == 3) {  // expect level none
        if (!s.game().levelOpen()) return ok();
        std::string which = "a level open";
        if (auto n = s.game().shellValue("LEVEL_NUM")) which = "level " + *n + " open";
        return failed(c, which);
    }
    // A closed level is Failed, since the game is not where the script expects it. An unknown
    // member of an open level is Wrong, as it can match in no state of that level.
    if (!s.game().levelOpen()) return failed(c, "no level open");
    const std::string& name = c.words[2].text;
    std::optional<std::string> v = s.game().levelValue(name);
    if (!v) return wrong("the level has no member " + name);
    return sameValue(c.words[3].text, *v) ? ok() : failed(c, *v);
}

// A 0/1 entry of the open level's tables against the last word.
Outcome expectTableEntry(Session& s, const Command& c, std::optional<int> found, const std::string& what) {
    // Asked first, so that a missing entry is blamed on its number only while a level is open. The
    // last word is 0 or 1 by the checks, and a plain text comparison is enough.
    if (!s.game().levelOpen()) return failed(c, "no level open");
    if (!found) return wrong("the level has no " + what);
    return std::to_string(*found) == c.words.back().text ? ok() : failed(c, std::to_string(*found));
}

Outcome expectFlag(Session& s, const Command& c) {
    const int n = int(*script::parseInt(c.words[2].text));
    return expectTableEntry(s, c, s.game().levelFlag(n), "flag " + c.words[2].text);
}

Outcome expectTaken(Session& s, const Command& c) {
    const int n = int(*script::parseInt(c.words[2].text));
    return expectTableEntry(s, c, s.game().levelTaken(n), "item " + c.words[2].text);
}

Outcome expectComplete(Session& s, const Command& c) {
    const int room = int(*script::parseInt(c.words[2].text)), spot = int(*script::parseInt(c.words[3].text));
    return expectTableEntry(s, c, s.game().levelComplete(room, spot),
                            "spot " + c.words[3].text + " in room " + c.words[2].text);
}

Outcome expectInventory(Session& s, const Command& c) {
    std::optional<std::vector<int>> held = s.game().levelInventory();
    if (!held) return failed(c, "no level open");
    std::vector<int> want;
    if (c.words[2].text != "empty")
        for (size_t i = 2; i < c.words.size(); ++i) want.push_back(int(*script::parseInt(c.words[i].text)));
    // The order counts: a level that holds 3 and then 1 does not match `expect inventory 1 3`.
    if (*held == want) return ok();
    std::string found;
    for (int n : *held) found += (found.empty() ? "" : " ") + std::to_string(n);
    return failed(c, found.empty() ? "empty" : found);
}

Outcome expectSelected(Session& s, const Command& c) {
    std::optional<int> n = s.game().levelSelected();
    if (!n) return failed(c, "no level open");
    // Item numbers start at 1, and 0 stands for no selection.
    const std::string found = *n ? std::to_string(*n) : "none";
    return found == c.words[2].text ? ok() : failed(c, found);
}

Outcome expectStore(Session& s, const Command& c) {
    const std::string found = s.game().storeState(c.words[2].text);
    return found == c.words[3].text ? ok() : failed(c, found);
}

Outcome expectMusic(Session& s, const Command& c) {
    const std::string found = s.sound().musicPlaying() ? "playing" : "stopped";
    return found == c.words[2].text ? ok() : failed(c, found);
}

Outcome expectClicks(Session& s, const Command& c) {
    // Asking takes the count, whether it matches or not. After one click, a first `expect clicks
    // 1` passes and a second one right after it finds 0.
    const int found = s.sound().takeClicks();
    return found == *script::parseInt(c.words[2].text) ? ok() : failed(c, std::to_string(found));
}

Outcome expectPlayed(Session& s, const Command& c) {
    const int found = s.sound().takePlayed(c.words[2].text);
    return found == *script::parseInt(c.words[3].text) ? ok() : failed(c, std::to_string(found));
}

// expect said "TEXT": that caption was said since the last expect said;
// expect said none: nothing was. Either way what was said is taken.
Outcome expectSaid(Session& s, const Command& c) {
    const std::vector<std::string> said = s.takeSaid();
    const bool wantNone = !c.words[2].quoted && c.words[2].text == "none";
    // One equal caption anywhere in the list is enough; neither its place nor the others matter.
    // none asks for the whole list to be empty.
    if (wantNone ? said.empty() : std::find(said.begin(), said.end(), c.words[2].text) != said.end()) return ok();
    std::string found;
    for (const std::string& t : said) found += (found.empty() ? "" : ", ") + quote(t);
    return failed(c, found.empty() ? "nothing said" : found);
}

// expect caption "TEXT": that caption is on show now; expect caption none: none is.
Outcome expectCaption(Session& s, const Command& c) {
    // Looks without taking anything, so it can be repeated and leaves the captions for the next
    // expect said.
    const std::string found = s.rt().captionShowing();
    const bool wantNone = !c.words[2].quoted && c.words[2].text == "none";
    if (wantNone ? found.empty() : found == c.words[2].text) return ok();
    return failed(c, found.empty() ? "none" : quote(found));
}

// The privacy-policy page: /page/privacy-policy.html on the configured host,
// over http or https.
bool isPrivacyPage(const std::string& url, const std::string& host) {
    // The whole address has to be equal, so a query, an anchor or another path after the host does
    // not pass.
    for (const char* scheme : {"https://", "http://"})
        if (url == scheme + host + "/page/privacy-policy.html") return true;
    return false;
}

Outcome expectOpened(Session& s, const Command& c) {
    const Word& w = c.words[2];
    // Taken before the form of the expectation is looked at. Each opened address can thus satisfy
    // one command, and `expect opened none` right after it passes.
    std::optional<std::string> found = s.browser().takeOpened();
    if (!w.quoted && w.text == "walkthrough") {
        if (!found) return failed(c, "none");
        // The page, at whatever step's anchor unless the script names one
        // (0: none, the page's top).
        const size_t n = size_t(*script::parseInt(c.words[3].text));
        // The list is indexed by the level's number itself, with no shift by one. A configuration
        // with fewer entries than there are levels makes the command fail instead of reading past
        // the end.
        const std::vector<std::string>& urls = s.config().WalkIdArr;
        if (n >= urls.size()) return failed(c, quote(*found));
        const std::string& url = urls[n];
        if (c.words.size() == 6) {
            const int k = int(*script::parseInt(c.words[5].text));
            return *found == walk::stepAddress(url, k) ? ok() : failed(c, quote(*found));
        }
        return walk::withoutStepAnchor(*found) == url ? ok() : failed(c, quote(*found));
    }
    if (!w.quoted && w.text == "privacy") {
        if (!found) return failed(c, "none");
        return isPrivacyPage(*found, s.config().privacyHost) ? ok() : failed(c, quote(*found));
    }
    const bool wantNone = !w.quoted && w.text == "none";
    if (wantNone) return found ? failed(c, quote(*found)) : ok();
    if (!found) return failed(c, "none");
    return *found == w.text ? ok() : failed(c, quote(*found));
}

Outcome expectAd(Session& s, const Command& c) {
    const std::string& what = c.words[2].text;
    const std::string& want = c.words[3].text;
    // Either may be null in a run without simulated ads. Nothing is found then, so `expect ad
    // showing none` and `expect ad banner none` pass there.
    SimulatedFirstAdNetwork* first = s.game().simulatedFirstAds();
    SimulatedSecondAdNetwork* second = s.game().simulatedSecondAds();
    if (what == "showing") {
        std::string found;
        // Ads of two kinds at once are joined, as in "interstitial and video". That equals no
        // single kind, so such an overlap fails whichever one was expected.
        auto add = [&](const char* kind) { found += (found.empty() ? "" : " and ") + std::string(kind); };
        if (first && first->showing() == ShownAd::Interstitial) add("interstitial");
        if (first && first->showing() == ShownAd::Rewarded) add("rewarded");
        if (second && second->showing()) add("video");
        if (found.empty()) found = "none";
        return found == want ? ok() : failed(c, found);
    }
    // The banner shows once loaded; it counts as shown where the player sees
    // it, at the bottom edge of the stage.
    ClipPtr banner = first ? first->banner() : nullptr;
    std::string found = "none";
    if (banner && banner->visible()) {
        // The banner's lower edge has to meet the stage's, and its left edge has to be at 0. On a
        // stage 480 high, a banner of height 50 belongs at y 430; one that is visible elsewhere is
        // reported with its position.
        const double bottom = banner->y() + first->bannerHeight();
        found = std::abs(bottom - s.rt().art().stageHeight) < 1e-3 && banner->x() == 0
                    ? "shown"
                    : "shown at " + fmtNumber(banner->x()) + " " + fmtNumber(banner->y()) + ", not at the bottom edge";
    }
    return found == want ? ok() : failed(c, found);
}

Outcome expectExited(Session& s, const Command& c) {
    bool gone = false;
    if (Outcome o = s.exited(gone); o.status != Status::Ok) return o;
    return gone ? ok() : failed(c, "running");
}

Outcome expectRunning(Session& s, const Command& c) {
    bool gone = false;
    if (Outcome o = s.exited(gone); o.status != Status::Ok) return o;
    return gone ? failed(c, "exited") : ok();
}

// The script language, one row a command; lookup takes the row whose name matches. Commands that
// act on the app are refused once it has exited. relaunch has to stay exempt, as it is the way
// back from an exit, and so do the expectations, which are how a script looks at that state. A new
// row's counts and check must cover everything that its run function dereferences.
const CommandDef kCommands[] = {
    // input
    {"tap", "tap TARGET [xN]", 1, 2, true, checkTap, runTap},
    {"tapat", "tapat X Y", 2, 2, true, checkTapAt, runTapAt},
    {"pressat", "pressat X Y", 2, 2, true, checkTapAt, runPressAt},
    {"releaseat", "releaseat X Y", 2, 2, true, checkTapAt, runReleaseAt},
    {"select", "select N", 1, 1, true, checkSelect, runSelect},
    {"key", "key back|menu|search|escape|tab|shift-tab|enter|space|left|right|up|down|pageup|pagedown", 1, 1, true,
     checkKey, runKey},
    {"tabto", "tabto TARGET", 1, 1, true, checkTabTo, runTabTo},
    {"hold", "hold h", 1, 1, true, checkHold, runHold},
    {"release", "release h", 1, 1, true, checkHold, runRelease},
    // time
    {"wait", "wait DURATION", 1, 1, true, checkWait, runWait},
    {"settle", "settle", 0, 0, true, nullptr, runSettle},
    // the app and the device
    {"deactivate", "deactivate", 0, 0, true, nullptr, runDeactivate},
    {"activate", "activate", 0, 0, true, nullptr, runActivate},
    {"resume", "resume", 0, 0, true, nullptr, runResume},
    {"offline", "offline", 0, 0, true, nullptr, runOffline},
    {"online", "online", 0, 0, true, nullptr, runOnline},
    {"relaunch", "relaunch", 0, 0, false, nullptr, runRelaunch},
    {"quit", "quit", 0, 0, true, nullptr, runQuit},
    {"ad", "ad close | ad refuse|accept KIND | ad expire video", 1, 2, true, checkAd, runAd},
    {"screenshot", "screenshot FILE.png [ring TARGET]", 1, 3, false, checkScreenshot, runScreenshot},
    // expectations
    {"expect screen", "expect screen LABEL", 1, 1, false, nullptr, expectScreen},
    {"expect label", "expect label TARGET LABEL", 2, 2, false, checkOneTarget, expectLabel},
    {"expect frame", "expect frame TARGET N", 2, 2, false, checkFrame, expectFrame},
    {"expect position", "expect position TARGET X Y", 3, 3, false, checkPosition, expectPosition},
    {"expect visible", "expect visible TARGET", 1, 1, false, checkOneTarget, expectVisible},
    {"expect hidden", "expect hidden TARGET", 1, 1, false, checkOneTarget, expectHidden},
    {"expect present", "expect present TARGET", 1, 1, false, checkOneTarget, expectPresent},
    {"expect absent", "expect absent TARGET", 1, 1, false, checkOneTarget, expectAbsent},
    {"expect text", "expect text TARGET \"TEXT\"", 2, 2, false, checkOneTarget, expectText},
    {"expect focus", "expect focus TARGET|none", 1, 1, false, checkFocus, expectFocus},
    {"expect ring", "expect ring shown|hidden", 1, 1, false, checkRing, expectRing},
    {"expect input", "expect input locked|unlocked", 1, 1, false, checkInput, expectInput},
    {"expect shell", "expect shell NAME VALUE", 2, 2, false, nullptr, expectShell},
    {"expect level", "expect level NAME VALUE | expect level none", 1, 2, false, checkLevel, expectLevel},
    {"expect flag", "expect flag N 0|1", 2, 2, false, checkFlag, expectFlag},
    {"expect taken", "expect taken N 0|1", 2, 2, false, checkFlag, expectTaken},
    {"expect complete", "expect complete ROOM SPOT 0|1", 3, 3, false, checkComplete, expectComplete},
    {"expect inventory", "expect inventory N... | expect inventory empty", 1, -1, false, checkInventory, expectInventory},
    {"expect selected", "expect selected N|none", 1, 1, false, checkSelected, expectSelected},
    {"expect store", "expect store NAME empty|saved", 2, 2, false, checkStore, expectStore},
    {"expect music", "expect music playing|stopped", 1, 1, false, checkMusic, expectMusic},
    {"expect clicks", "expect clicks N", 1, 1, false, checkClicks, expectClicks},
    {"expect played", "expect played NAME N", 2, 2, false, checkPlayed, expectPlayed},
    {"expect said", "expect said \"TEXT\"|none", 1, 1, false, checkSaid, expectSaid},
    {"expect caption", "expect caption \"TEXT\"|none", 1, 1, false, checkSaid, expectCaption},
    {"expect opened", "expect opened walkthrough N [step K]|privacy|\"URL\"|none", 1, 4, false, checkOpened,
     expectOpened},
    {"expect ad", "expect ad showing interstitial|rewarded|video|none | expect ad banner shown|none", 2, 2, false,
     checkExpectAd, expectAd},
    {"expect exited", "expect exited", 0, 0, false, nullptr, expectExited},
    {"expect running", "expect running", 0, 0, false, nullptr, expectRunning},
};

// The definition of a command, or null with the reason in error.
const CommandDef* lookup(const Command& c, std::string& error) {
    const Word& first = c.words[0];
    std::string name = first.text;
    // The name of an expectation is made of its first two words, so `expect label` is looked up as
    // one name and each expectation has its own row, counts and check.
    if (!first.quoted && name == "expect") {
        if (c.words.size() < 2) {
            error = "expect what? (expect screen, expect label, ...)";
            return nullptr;
        }
        name += " " + c.words[1].text;
    }
    for (const CommandDef& s : kCommands) {
        if (first.quoted || name != s.name) continue;
        // For `expect label PAN_MC open` this is 4 - 2 = 2. The count is settled before check
        // runs, which may therefore index its arguments up to the row's minimum.
        const int args = int(c.words.size()) - keyWords(s);
        if (args < s.minArgs || (s.maxArgs >= 0 && args > s.maxArgs)) {
            error = "usage: " + std::string(s.usage);
            return nullptr;
        }
        if (s.check) {
            error = s.check(c);
            if (!error.empty()) return nullptr;
        }
        return &s;
    }
    error = "unknown command: " + echo(c, 0);
    return nullptr;
}

std::string location(const script::Script& sc, const Command& c) {
    return sc.file + ":" + std::to_string(c.line) + ": ";
}

// A fresh folder for the game's data, removed with this object.
class DataDir {
public:
    explicit DataDir(const std::string& given) {
        // A folder named by the user is made when missing and kept afterwards. All the scripts of
        // one run then share it, so a later one starts from whatever an earlier one left there.
        if (!given.empty()) {
            path_ = given;
            std::error_code ec;
            fs::create_directories(path_, ec);
            if (ec) error_ = "cannot make the data folder " + path_ + ": " + ec.message();
            return;
        }
        std::error_code ec;
        fs::path tmp = fs::temp_directory_path(ec);
        if (ec) tmp = "/tmp";
        std::string tmpl = (tmp / "latchkey-script-XXXXXX").string();
        // mkdtemp makes the folder and writes its name over the X's in place, which is why the
        // string's own buffer is passed.
        if (!::mkdtemp(tmpl.data())) {
            error_ = "cannot make a temporary data folder in " + tmp.string();
            return;
        }
        path_ = tmpl;
        // Set only after the folder was made, so the destructor removes nothing that this object
        // did not create.
        owned_ = true;
    }
    ~DataDir() {
        // Only the folder made here, and what the game put in it; remove_all
        // takes symbolic links away without following them.
        if (owned_) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    bool owned_ = false;
};

// The folder of the running binary, "" if it cannot be found.
std::string exeDir() {
    std::error_code ec;
    // The link under /proc that Linux keeps to the running program. When it cannot be read,
    // defaultConfigPath is given an empty folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

int runFile(const std::shared_ptr<const ArtPackage>& art, const ScriptOptions& options, const AppConfig& config,
            const std::string& file,
            std::ostream& out, std::ostream& err) {
    script::Script sc;
    std::string error;
    // Every command is checked before the first one runs. A typing mistake in the last line thus
    // ends the file at once, with no game launched and no data folder made.
    if (!script::loadScript(file, sc, error) || !checkScript(sc, error)) {
        err << error << "\n";
        return kScriptWrong;
    }
    // Declared before the session, and so destroyed after it: a temporary folder is removed once
    // the game that writes to it is gone.
    DataDir data(options.dataDir);
    if (!data.error().empty()) {
        err << file << ": " << data.error() << "\n";
        return kScriptWrong;
    }
    const ScriptHeader header = readScriptHeader(file);
    if (!header.error.empty()) {
        err << file << ": " << header.error << "\n";
        return kScriptWrong;
    }
    // A recorded session starts from the records it was recorded on.
    if (!header.records.empty()) {
        // The folder is taken relative to the script and not to the working directory. The copy
        // has to happen before the session is made, since its constructor already starts the game
        // on these records.
        const fs::path from = fs::path(file).parent_path() / header.records;
        std::vector<std::string> copied;
        if (!copyRecords(from.string(), data.path(), Game::recordNames(), copied, error)) {
            err << file << ": " << error << "\n";
            return kScriptWrong;
        }
    }
    // The option of the run wins over the script's own header; without either, the ads are
    // simulated.
    const AdsMode ads = options.ads ? *options.ads : header.ads.value_or(AdsMode::Simulated);
    // A jump or binding to a label or frame the art lacks is a fault of the
    // game even where nothing shows it: it fails the file at the command
    // during which it happened.
    std::vector<std::string> misses;
    // In place before the session is made, because the launch itself may already cause a miss. It
    // also stays until after the session is destroyed.
    const ScopedTimelineMissReporter watch([&](const TimelineMiss& m) { misses.push_back(m.message()); });
    const auto missed = [&](const std::string& where) {
        err << where << "timeline miss: " << misses.front();
        if (misses.size() > 1) err << " (and " << misses.size() - 1 << " more)";
        err << "\n";
        return kScriptFailed;
    };
    Session session(art, data.path(), options.screenshotDir, config, ads, header.online, options);
    // No command has run yet, so the message names the start instead of a line.
    if (!misses.empty()) return missed(file + ": at the start: ");
    session.setScreenshotWidth(options.screenshotWidth);
    std::string ignored;
    for (const Command& c : sc.commands) {
        // checkScript has already found a row for each command with the same lookup, so def is not
        // null and the reason can be ignored.
        const CommandDef* def = lookup(c, ignored);
        if (def->drivesApp) {
            // Asked again before every such command, because any command before it may have made
            // the app exit.
            bool gone = false;
            Outcome o = session.exited(gone);
            if (o.status == Status::Ok && gone) o = wrong("the app has exited (relaunch it first)");
            if (o.status != Status::Ok) {
                err << location(sc, c) << o.message << "\n";
                return kScriptWrong;
            }
        }
        const Outcome o = def->run(session, c);
        // Tested before the outcome, so a miss is what gets reported even when the command itself
        // passed or failed for another reason.
        if (!misses.empty()) return missed(location(sc, c));
        if (o.status == Status::Ok) continue;
        err << location(sc, c) << o.message << "\n";
        // The first outcome that is not Ok ends the file, because later commands build on the
        // state this one should have left.
        return o.status == Status::Failed ? kScriptFailed : kScriptWrong;
    }
    out << file << ": passed (" << sc.commands.size() << " commands, "
        << fmtNumber(double(session.simulated()) / 1e6) << " s simulated)\n";
    return kScriptPassed;
}

}  // namespace

// Looks each command up without running it and stops at the first bad one, whose file and line go
// into error. runFile depends on this having passed when it uses the rows found by lookup.
bool checkScript(const script::Script& sc, std::string& error) {
    for (const Command& c : sc.commands) {
        std::string why;
        if (!lookup(c, why)) {
            error = location(sc, c) + why;
            return false;
        }
    }
    return true;
}

int runScripts(std::shared_ptr<const ArtPackage> art, const ScriptOptions& options, std::ostream& out,
               std::ostream& err) {
    if (options.files.empty()) {
        err << "run-script: no script given\n";
        return kScriptWrong;
    }
    // The result of the run is the numerically largest one of its files, so the order of the
    // kScript values carries meaning.
    int worst = kScriptPassed;
    const std::string configPath = options.configPath.empty() ? defaultConfigPath(exeDir()) : options.configPath;
    // Loaded once for all files. A configuration that cannot be read stops the run before any
    // script is opened.
    const AppConfigResult config = loadAppConfig(configPath);
    if (!config.config) {
        err << "run-script: " << config.error << "\n";
        return kScriptWrong;
    }
    // Every file is played, also after one has failed, and each gets its own session.
    for (const std::string& file : options.files)
        worst = std::max(worst, runFile(art, options, *config.config, file, out, err));
    return worst;
}

int runScripts(std::shared_ptr<const ArtPackage> art, const ScriptOptions& options) {
    return runScripts(std::move(art), options, std::cout, std::cerr);
}

}  // namespace lk
