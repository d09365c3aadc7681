/*
 * Reads, saves and repairs the place of the window between two runs. Reading goes through a
 * size-bounded file read and a depth-bounded JSON parse, then tests field after field, so the
 * caller gets a complete WindowPlace or none. Saving loads the document again, changes its window
 * entry and hands the whole text to the file store. A place that was read is not yet one to show:
 * readWindowPlace asks only that its numbers fit an int, and fitToScreens turns them into a size
 * and corner that the displays can hold.
 */
#include "frontends/desktop/window_settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/runtime/bounded_json.h"
#include "platform/runtime/file_read.h"
#include "platform/services/local_store.h"

namespace lk {

using json = nlohmann::json;

namespace {

// A settings file is a few dozen bytes.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kMaxSettingsDepth = 8;
constexpr const char* kWindowKey = "window";

// "a/b.json" gives "a", "/b.json" gives "/" and a bare "b.json" gives ".", so the result can be
// opened as a folder in each case.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A whole number that fits an int; a wider one must not wrap into range.
bool intValue(const json& window, const char* key, int& out, std::string& why) {
    const auto it = window.find(key);
    if (it == window.end()) {
        why = std::string("window.") + key + " is missing";
        return false;
    }
    const json& v = *it;
    long long n = 0;
    // The unsigned test comes first because the library counts unsigned numbers as integers too.
    // Read as long long, 18446744073709551615 would turn into -1 and pass; here it becomes
    // LLONG_MAX and fails the range test below.
    if (v.is_number_unsigned()) {
        n = v.get<unsigned long long>() > (unsigned long long)INT_MAX ? LLONG_MAX : (long long)v.get<unsigned long long>();
    } else if (v.is_number_integer()) {
        n = v.get<long long>();
    } else {
        why = std::string("window.") + key + " is not a whole number";
        return false;
    }
    if (n < INT_MIN || n > INT_MAX) {
        why = std::string("window.") + key + " is out of range";
        return false;
    }
    out = int(n);
    return true;
}

// The file's document when it is an object that can be read, else an empty one.
json readDocument(const std::string& path) {
    std::string text, why;
    // A file that cannot be read or parsed counts as an empty document, so saving starts a new one
    // instead of giving up.
    if (readRegularFile(path, kMaxSettingsBytes, text, why) != FileRead::Ok) return json::object();
    json doc = parseBoundedJson(text, kMaxSettingsDepth, why);
    return doc.is_object() ? doc : json::object();
}

// The shared area in square pixels, 0 when the two merely touch. The sums are 64 bits wide because
// a saved x may be near INT_MAX. A window at x 1800, 1000 wide, shares 1920 - 1800 = 120 columns
// with a display 1920 wide at 0.
int64_t overlap(const WindowPlace& p, const ScreenArea& s) {
    const int64_t w = std::min<int64_t>(int64_t(p.x) + p.width, int64_t(s.x) + s.w) - std::max(p.x, s.x);
    const int64_t h = std::min<int64_t>(int64_t(p.y) + p.height, int64_t(s.y) + s.h) - std::max(p.y, s.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::string defaultSettingsFile() {
    // An empty folder is passed on as it is; adding the file name to it would name a file in the
    // root folder.
    const std::string dir = xdgGameFolder("XDG_CONFIG_HOME", ".config");
    return dir.empty() ? dir : dir + "/settings.json";
}

std::optional<WindowPlace> readWindowPlace(const std::string& path, std::string& why) {
    why.clear();
    std::string text;
    const FileRead read = readRegularFile(path, kMaxSettingsBytes, text, why);
    // No file is the normal first run, so the reason is cleared and the caller has nothing to
    // report.
    if (read == FileRead::Missing) {
        why.clear();
        return std::nullopt;
    }
    if (read != FileRead::Ok) return std::nullopt;
    const json doc = parseBoundedJson(text, kMaxSettingsDepth, why);
    if (doc.is_discarded()) return std::nullopt;
    if (!doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    const auto window = doc.find(kWindowKey);
    if (window == doc.end()) {
        why = "window is missing";
        return std::nullopt;
    }
    if (!window->is_object()) {
        why = "window is not an object";
        return std::nullopt;
    }
    WindowPlace p;
    // The chain stops at the first bad field, and why keeps that field's reason.
    if (!intValue(*window, "x", p.x, why) || !intValue(*window, "y", p.y, why) ||
        !intValue(*window, "width", p.width, why) || !intValue(*window, "height", p.height, why))
        return std::nullopt;
    const auto full = window->find("fullScreen");
    if (full == window->end() || !full->is_boolean()) {
        why = full == window->end() ? "window.fullScreen is missing" : "window.fullScreen is not true or false";
        return std::nullopt;
    }
    p.fullScreen = full->get<bool>();
    return p;
}

bool writeWindowPlace(const std::string& path, const WindowPlace& place, std::string& why) {
    json doc = readDocument(path);
    doc[kWindowKey] = {{"x", place.x},
                       {"y", place.y},
                       {"width", place.width},
                       {"height", place.height},
                       {"fullScreen", place.fullScreen}};
    FileStoreBackend files;
    files.removeLeftovers(path);  // of a write cut short
    return files.replace(folderOf(path), path, doc.dump(1) + "\n", why);
}

WindowPlace fitToScreens(WindowPlace p, const std::vector<ScreenArea>& screens) {
    // These limits hold even when no display is known, in which case the position is returned
    // unchanged.
    p.width = std::clamp(p.width, kMinWindowWidth, kMaxWindowSide);
    p.height = std::clamp(p.height, kMinWindowHeight, kMaxWindowSide);
    std::vector<ScreenArea> usable;
    for (const ScreenArea& s : screens)
        if (s.w > 0 && s.h > 0) usable.push_back(s);
    if (usable.empty()) return p;
    const ScreenArea* best = nullptr;
    int64_t bestArea = 0;
    // A display must share some area to be chosen, and on a tie the earlier one stays. best points
    // into usable, which must not change from here on.
    for (const ScreenArea& s : usable) {
        const int64_t a = overlap(p, s);
        if (a > bestArea) {
            bestArea = a;
            best = &s;
        }
    }
    const ScreenArea& s = best ? *best : usable.front();
    // std::clamp needs its low bound at or below its high one. On a display 300 wide the minimum
    // of 320 gives way, and the width becomes 300.
    p.width = std::clamp(p.width, std::min(kMinWindowWidth, s.w), s.w);
    p.height = std::clamp(p.height, std::min(kMinWindowHeight, s.h), s.h);
    if (best) {
        // The width is at most the display's by now, so the bounds cannot cross. With a width of
        // 1000 on a display of 1920 at 0, a saved x of 1800 becomes 920.
        p.x = std::clamp(p.x, s.x, s.x + s.w - p.width);
        p.y = std::clamp(p.y, s.y, s.y + s.h - p.height);
    } else {
        p.x = s.x + (s.w - p.width) / 2;
        p.y = s.y + (s.h - p.height) / 2;
    }
    return p;
}

}  // namespace lk
