/*
 * Turns configuration text into a validated AppConfig or one error line. loadAppConfig reads the
 * file under a size cap and passes the text to parseAppConfig, which parses it under a depth cap
 * and then pulls every value through a single Reader. The Reader keeps the first error and answers
 * later reads with empty strings, so the values can be fetched in a straight line and checked once
 * at the end. The address and host checks run between those reads and report through the same
 * Reader.
 */
#include "app/app_config.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "levels/level_catalog.h"
#include "platform/runtime/bounded_json.h"
#include "platform/runtime/file_read.h"

namespace lk {

namespace {

using json = nlohmann::json;

// The real file is under a kilobyte and nests two deep.
constexpr size_t kMaxConfigBytes = 1 << 20;
constexpr int kMaxConfigDepth = 16;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool hostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// A host name with an optional port: "maker.example.com", "localhost:8080".
bool isHostName(std::string_view host) {
    // Without a colon, find gives npos and substr takes the whole text as the name. With several,
    // the first one splits: "a:1:2" leaves the port "1:2", which the digit check refuses.
    const size_t colon = host.find(':');
    std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '.' || name.front() == '-' || name.back() == '.') return false;
    for (char c : name)
        if (!hostChar(c)) return false;
    if (colon == std::string_view::npos) return true;
    std::string_view port = host.substr(colon + 1);
    // Five digits at most keep the sum at 99999 or below, so it cannot overflow before the range
    // check. "65536" passes here and fails there; "00080" is accepted as 80.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// Reads one text value at a dotted key; "" and an error when it is not there.
class Reader {
public:
    // Holds the document by reference, so the document must outlive the Reader.
    Reader(const json& doc, std::string source) : doc_(doc), source_(std::move(source)) {}

    // The message doubles as the failure flag; fail() cannot store an empty one, because it adds
    // separators itself.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    std::string text(const char* section, const char* key) {
        const std::string name = std::string(section) + "." + key;
        if (failed()) return {};
        // The contains check must come first: operator[] on a const json has no defined result for
        // an absent key.
        if (!doc_.contains(section) || !doc_[section].is_object()) {
            fail(section, "missing (an object is expected)");
            return {};
        }
        const json& obj = doc_[section];
        if (!obj.contains(key)) {
            fail(name, "missing");
            return {};
        }
        if (!obj[key].is_string()) {
            fail(name, "must be a text");
            return {};
        }
        std::string v = obj[key].get<std::string>();
        // An empty value is returned like any other, so callers learn of the failure from
        // failed(), not from the result.
        if (v.empty()) fail(name, "must not be empty");
        return v;
    }

    std::string text(const char* key) {
        if (failed()) return {};
        if (!doc_.contains(key)) {
            fail(key, "missing");
            return {};
        }
        if (!doc_[key].is_string()) {
            fail(key, "must be a text");
            return {};
        }
        std::string v = doc_[key].get<std::string>();
        if (v.empty()) fail(key, "must not be empty");
        return v;
    }

    bool has(const char* section) const { return doc_.contains(section) && doc_[section].is_object(); }
    bool has(const char* section, const char* key) const { return has(section) && doc_[section].contains(key); }

    // The first error wins, so a follow-up failure cannot hide its cause. A typical result is
    // "config.json: firstAdNetwork.applicationId: missing".
    void fail(const std::string& key, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": " + key + ": " + what;
    }

private:
    const json& doc_;
    std::string source_;
    std::string error_;
};

}  // namespace

bool isHttpAddress(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // Scans the whole address, because isHostName below sees only the host and would let a space
    // in the path through.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    const size_t end = rest.find_first_of("/?#");
    return isHostName(rest.substr(0, end));
}

bool isGamePage(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.size() < 6 || path.substr(path.size() - 5) != ".html") return false;
    size_t start = 0;
    // Each pass checks one step between slashes. For "a/b.html", 8 characters long, start goes 0,
    // 2, then 9, which ends the loop. A doubled slash gives an empty step and is refused, and a
    // scheme fails on its colon.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
        start = end + 1;
    }
    return true;
}

std::string AppConfig::privacyPageUrl() const {
    if (privacyHost.empty()) return {};
    return "https://" + privacyHost + "/page/privacy-policy.html";
}

AppConfigResult parseAppConfig(std::string_view text, const std::string& source) {
    AppConfigResult out;
    std::string why;
    bool tooDeep = false;
    // Parse failure arrives as a discarded value, not an exception handled here. `tooDeep`
    // separates the depth limit, whose reason is passed on, from plain bad syntax.
    const json doc = parseBoundedJson(text, kMaxConfigDepth, why, &tooDeep);
    if (doc.is_discarded()) {
        out.error = source + (tooDeep ? ": " + why : ": not valid JSON");
        return out;
    }
    if (!doc.is_object()) {
        out.error = source + ": the configuration must be a JSON object";
        return out;
    }
    Reader r(doc, source);
    AppConfig c;
    // The order of these reads decides which problem is reported when several values are wrong.
    c.firstAppId = r.text("firstAdNetwork", "applicationId");
    c.bta = r.text("firstAdNetwork", "bannerUnitId");
    c.ita = r.text("firstAdNetwork", "interstitialUnitId");
    c.rta = r.text("firstAdNetwork", "rewardedVideoUnitId");
    c.secondAppId = r.text("secondAdNetwork", "applicationId");
    c.videoZone = r.text("secondAdNetwork", "videoZoneId");
    // One address per registered level, under the level's key.
    c.WalkIdArr.assign(size_t(levels::count()) + 1, "");
    // Levels count from 1, which is why the list has one slot more than there are levels and slot
    // 0 stays empty.
    for (int n = 1; n <= levels::count(); ++n) {
        const std::string key(levels::entry(n)->walkthroughKey);
        // Catches a single absent level to name its number in the message. If the whole section is
        // absent, this is skipped and r.text() below reports the section instead.
        if (!r.failed() && r.has("walkthroughs") && !r.has("walkthroughs", key.c_str())) {
            r.fail("walkthroughs." + key, "missing: every level needs a walkthrough address, and level " +
                                              std::to_string(n) + " of " + std::to_string(levels::count()) +
                                              " has none");
            break;
        }
        c.WalkIdArr[size_t(n)] = r.text("walkthroughs", key.c_str());
        const std::string& url = c.WalkIdArr[size_t(n)];
        // After a failure `url` is empty, so the address check applies only while no error is
        // held.
        if (!r.failed() && !isHttpAddress(url) && !isGamePage(url))
            r.fail("walkthroughs." + key,
                   "must be an http or https address, or a page of the game's own (assets/walkthrough/level1.html)");
    }
    c.privacyHost = r.text("privacyPolicyHost");
    if (!r.failed() && !isHostName(c.privacyHost))
        r.fail("privacyPolicyHost", "must be a host name, without scheme or path (maker.example.com)");
    // Returning before `config` is set keeps a partly filled configuration from reaching the
    // caller.
    if (r.failed()) {
        out.error = r.error();
        return out;
    }
    out.config = std::move(c);
    return out;
}

AppConfigResult loadAppConfig(const std::string& path) {
    std::string text, why;
    // A missing file gets the short message; other read failures add the reason from `why`.
    if (const FileRead r = readRegularFile(path, kMaxConfigBytes, text, why); r != FileRead::Ok) {
        AppConfigResult out;
        out.error = path + ": cannot read the configuration" + (r == FileRead::Missing ? "" : ": " + why);
        return out;
    }
    return parseAppConfig(text, path);
}

std::string defaultConfigPath(const std::string& exeDir) {
    // An empty folder becomes the current one, "./assets/config.json", rather than
    // "/assets/config.json" at the file system's root.
    return (exeDir.empty() ? std::string(".") : exeDir) + "/assets/config.json";
}

}  // namespace lk
