// The settings a script gives in comment lines before its first command, and
// the records a recorded session started from, kept beside its script.
//
//   # ads: none | simulated       the ad networks (run-script's --ads wins)
//   # network: online | offline   the device's network at the start
//   # records: FOLDER             the stores' records to start from, a folder
//                                 beside the script (latchkey --record makes it)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/ads.h"

namespace lk {

struct ScriptHeader {
    std::optional<AdsMode> ads;
    bool online = true;
    std::string records;  // the folder as written, "" for none
    std::string error;    // a setting that does not read, "" when all do
};

ScriptHeader readScriptHeader(const std::string& file);

// The records folder of a recording: "DIR/NAME.records" for "DIR/NAME.lks".
std::string recordsFolderFor(const std::string& scriptFile);

// Copies the records <name>.json of the named stores that `from` holds into
// `to` (made if missing), replacing what is there. Which were copied goes to
// `copied`; false with why on the first that cannot be.
bool copyRecords(const std::string& from, const std::string& to, const std::vector<std::string>& names,
                 std::vector<std::string>& copied, std::string& why);

}  // namespace lk
