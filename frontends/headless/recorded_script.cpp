/*
 * Reads the settings in a script's leading comments and copies the stored records it starts from.
 * readScriptHeader yields the folder name as written; the caller joins it to the script's folder
 * and hands the result to copyRecords. Errors come back as text, in the header or in `why`.
 */
#include "frontends/headless/recorded_script.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace lk {

namespace fs = std::filesystem;

namespace {

// The result is a view into the caller's text; a trailing \r goes too, so files with CRLF line
// ends read the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

ScriptHeader readScriptHeader(const std::string& file) {
    ScriptHeader h;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = trim(line);
        if (text.empty()) continue;
        // The first command ends the header, so a setting written below it is not read.
        if (text.front() != '#') break;
        const std::string_view rest = trim(text.substr(1));
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = rest.substr(0, colon), value = trim(rest.substr(colon + 1));
        if (key == "ads") {
            h.ads = parseAdsMode(value);
        } else if (key == "network") {
            if (value != "online" && value != "offline")
                h.error = "\"# network:\" is online or offline, not \"" + std::string(value) + "\"";
            h.online = value != "offline";
        } else if (key == "records") {
            h.records = std::string(value);
        }
    }
    return h;
}

std::string recordsFolderFor(const std::string& scriptFile) {
    fs::path p(scriptFile);
    p.replace_extension(".records");
    return p.string();
}

bool copyRecords(const std::string& from, const std::string& to, const std::vector<std::string>& names,
                 std::vector<std::string>& copied, std::string& why) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        why = "no records folder " + from;
        return false;
    }
    fs::create_directories(to, ec);
    if (ec) {
        why = "cannot make " + to + ": " + ec.message();
        return false;
    }
    for (const std::string& name : names) {
        const fs::path record = fs::path(from) / (name + ".json");
        // A store without a record is skipped and left out of `copied`; that is no error.
        if (!fs::is_regular_file(record, ec)) continue;
        fs::copy_file(record, fs::path(to) / record.filename(), fs::copy_options::overwrite_existing, ec);
        // Records copied before the failure stay in `to` and in `copied`.
        if (ec) {
            why = "cannot copy " + record.string() + " to " + to + ": " + ec.message();
            return false;
        }
        copied.push_back(name);
    }
    return true;
}

}  // namespace lk
