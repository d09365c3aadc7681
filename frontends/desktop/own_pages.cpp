/*
 * Turns the game's own pages into file: addresses and such addresses back into files.
 * withOwnPagesIn() rewrites the configuration's page entries through ownPageUrl(); ownPageFile()
 * takes an address apart and returns a path only for a regular file that really lies inside the
 * given folder, else "".
 */
#include "frontends/desktop/own_pages.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace lk {

namespace {

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The decoded path, or "" when the encoding is broken or hides a "/" or a control byte.
std::string decoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '%') {
            const int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return "";
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            c = static_cast<unsigned char>(hi * 16 + lo);
            if (c == '/') return "";
            i += 2;
        }
        if (c < 0x20 || c == 0x7F) return "";
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string resolved(const std::string& path) {
    char buf[PATH_MAX];
    // realpath fails for a path that does not exist, and the "" returned then makes ownPageFile()
    // refuse it.
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

std::string ownPageUrl(const std::string& dir, const std::string& page) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : dir + "/" + page) {
        if (unreserved(c)) {
            url.push_back(static_cast<char>(c));
        } else {
            // Each byte is escaped by itself: a space, 0x20, has the halves 2 and 0 and becomes
            // "%20".
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

AppConfig withOwnPagesIn(AppConfig config, const std::string& gameDir) {
    for (std::string& url : config.WalkIdArr)
        if (isGamePage(url)) url = ownPageUrl(gameDir, url);
    return config;
}

std::string ownPageFile(const std::string& url, const std::string& folder) {
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) return "";
    const std::string raw = url.substr(scheme.size());
    // No host, no query, no fragment.
    if (raw.empty() || raw.front() != '/' || raw.find_first_of("?#") != std::string::npos) return "";
    const std::string path = decoded(raw);
    if (path.empty()) return "";
    size_t start = 1;
    // The <= lets a trailing slash be seen: for "/a/" start reaches 3, the size, and the empty
    // name found there is refused. For "/a/b" it goes 1, 3, 5 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return "";
        start = end + 1;
    }
    const std::string file = resolved(path), home = resolved(folder);
    // Both paths are resolved first, so a symbolic link leading out of the folder does not match.
    // The added "/" keeps "/game-old/x" from passing as a file in "/game".
    if (file.empty() || home.empty() || file.compare(0, home.size() + 1, home + "/") != 0) return "";
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return file;
}

}  // namespace lk
