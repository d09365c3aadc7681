// Every instance name and label that the shell and the levels bind to. Paths
// start at the root symbol; a step "a4:L1" is the child L1 on the frame of
// label "a4", a bare step is the child on any frame.
#include <string>
#include <vector>

#include "app/game.h"
#include "app/level_end_door.h"
#include "engine/feedback.h"
#include "engine/rule_art_needs.h"
#include "levels/level_catalog.h"

namespace lk {

namespace {

using Kind = ArtRequirement::Kind;
using Labels = std::vector<std::string>;

const Labels kRootLabels = {"a1", "a2", "a3", "a4", "a5"};
const Labels kA1toA4 = {"a1", "a2", "a3", "a4"};

// "a1" .. "aN", one label per level.
Labels levelLabels() {
    Labels out;
    for (int n = 1; n <= levels::count(); ++n) out.push_back("a" + std::to_string(n));
    return out;
}

// The shell's screens up to level select's cards, and after them.
const std::vector<ArtRequirement> kShell = {
    // path                               labels           kind
    {"",                                   kRootLabels,     Kind::Clip},
    {"a1:mainloadmc",                      kA1toA4,         Kind::Clip},
    {"a2:play_btn",                        {},              Kind::Clip},
    {"a2:rateBtn",                         {},              Kind::Clip},
    {"a3:next_btns",                       {},              Kind::Clip},
    {"a3:rateBtn",                         {},              Kind::Clip},
    {"a3:PrivacyClip",                     {},              Kind::Clip},
};
const std::vector<ArtRequirement> kShellAfterCards = {
    {"a4:level_ad/levelYes",               {},              Kind::Clip},
    {"a4:level_ad/levelNo",                {},              Kind::Clip},
    {"ext_level/exYes",                    {},              Kind::Clip},
    {"ext_level/exNo",                     {},              Kind::Clip},
    {"a5:Loadpan_mc",                      {"a1"},          Kind::Clip},
};
const std::vector<ArtRequirement> kShellEnd = {
    {"a5:nMc",                             {"a1", "a2"},    Kind::Clip},
    {"a5:nMc/a2:ins",                      kA1toA4,         Kind::Clip},
};

// The shell, its level-select cards (L1 ..) and the level holder (a frame per level) among it.
std::vector<ArtRequirement> shell() {
    std::vector<ArtRequirement> out = kShell;
    for (int n = 1; n <= levels::count(); ++n) out.push_back({"a4:L" + std::to_string(n), {}, Kind::Clip});
    out.insert(out.end(), kShellAfterCards.begin(), kShellAfterCards.end());
    out.push_back({"a5:StartGameMc", levelLabels(), Kind::Clip});
    out.insert(out.end(), kShellEnd.begin(), kShellEnd.end());
    return out;
}

// The level end's door, one picture per level.
std::vector<ArtRequirement> levelEndDoor() {
    std::vector<ArtRequirement> out;
    for (const char* part : kLevelEndDoorParts)
        out.push_back({std::string("a5:nMc/a2:ins/") + part, levelLabels(), Kind::Clip});
    return out;
}

// What each level card shows of a finished level (MainClass::showCardRecords).
std::vector<ArtRequirement> cardRecords() {
    std::vector<ArtRequirement> out;
    for (int n = 1; n <= levels::count(); ++n) {
        const std::string card = "a4:L" + std::to_string(n);
        out.push_back({card + "/doneMark", {}, Kind::Clip});
        out.push_back({card + "/doneMark/bestTxt", {}, Kind::Text});
    }
    return out;
}

// Inside every level clip, relative to it.
const std::vector<ArtRequirement> kLevelPages = {
    {"StartPage:play_btn",                 {},              Kind::Clip},
    {"StartPage:rateBtn",                  {},              Kind::Clip},
    {"StartPage:loadbtn",                  {},              Kind::Clip},
    {"StartPage:sizetxt",                  {},              Kind::Text},
    {"StartPage:roomPreview",              {},              Kind::Clip},
    {"FinalPage:total_txt",                {},              Kind::Text},
    {"FinalPage:again_btn",                {},              Kind::Clip},
    {"FinalPage:HOME_BTN",                 {},              Kind::Clip},
    {"FinalPage:HomeMc/hmeYesBtn",         {},              Kind::Clip},
    {"FinalPage:HomeMc/hmeNoBtn",          {},              Kind::Clip},
    {"FinalPage:rateBtn",                  {},              Kind::Clip},
    {"FinalPage:NextLevel",                {},              Kind::Clip},
};

// On every room frame of a level clip ("aN:" is put in front): the HUD, its
// panels and their buttons, all bound by the level on entering a room.
const std::vector<ArtRequirement> kLevelRoom = {
    {"TimeTxt",                            {},              Kind::Text},
    {"Scoretxt",                           {},              Kind::Text},
    {"MUTE_BTN",                           {},              Kind::Clip},
    {"HOME_BTN",                           {},              Kind::Clip},
    {"HINT_BTN",                           {},              Kind::Clip},
    {"MuteMc/bg_snd",                      {},              Kind::Clip},
    {"MuteMc/e_snd",                       {},              Kind::Clip},
    {"MuteMc/cls",                         {},              Kind::Clip},
    {"MuteMc/rateBtn",                     {},              Kind::Clip},
    {"HomeMc/hmeYesBtn",                   {},              Kind::Clip},
    {"HomeMc/hmeNoBtn",                    {},              Kind::Clip},
    {"watch_vid/vid_Btn",                  {},              Kind::Clip},
    {"watch_vid/vidNo_Btn",                {},              Kind::Clip},
    {"popUp/okBtn",                        {},              Kind::Clip},
};

struct LevelClip {
    std::string path;  // from the root to the level clip
    int rooms;
    // Rooms, spots, the panel and the close-up window, from the level's tables.
    std::vector<ArtRequirement> extra;  // relative to the level clip
};

std::vector<LevelClip> levelClips() {
    std::vector<LevelClip> clips;
    for (int n = 1; n <= levels::count(); ++n) {
        const LevelContent& c = levels::content(n);
        const rules::RuleContent* r = levels::rules(n);
        clips.push_back({"a5:StartGameMc/a" + std::to_string(n) + ":" + levels::clipName(n), c.rooms(),
                         r ? ruleArtNeeds(c, *r) : levelArtNeeds(c)});
    }
    return clips;
}

}  // namespace

std::vector<ArtRequirement> gameArtRequirements() {
    std::vector<ArtRequirement> out = shell();
    for (const ArtRequirement& r : levelEndDoor()) out.push_back(r);
    for (const ArtRequirement& r : cardRecords()) out.push_back(r);
    for (const LevelClip& level : levelClips()) {
        const std::string base = level.path;
        Labels labels = {"StartPage", "FinalPage"};
        for (int r = 1; r <= level.rooms; ++r) labels.push_back("a" + std::to_string(r));
        out.push_back({base, labels, Kind::Clip});
        for (const ArtRequirement& r : kLevelPages) out.push_back({base + "/" + r.path, r.labels, r.kind});
        for (int room = 1; room <= level.rooms; ++room)
            for (const ArtRequirement& r : kLevelRoom)
                out.push_back({base + "/a" + std::to_string(room) + ":" + r.path, r.labels, r.kind});
        for (const ArtRequirement& r : level.extra) out.push_back({base + "/" + r.path, r.labels, r.kind});
    }
    return out;
}

std::string missingGameSounds(const ArtPackage& art) {
    std::vector<std::string> names = {"Button", "bgSound"};
    for (const char* effect : effects::kAll) names.push_back(effect);
    std::string out;
    for (const std::string& name : names)
        if (!art.sounds.count(name)) out += (out.empty() ? "" : "\n") + std::string("package.json: no sound '") + name + "'";
    return out;
}

}  // namespace lk
