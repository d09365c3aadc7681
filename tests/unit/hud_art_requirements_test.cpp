// The HUD's panels and buttons a level binds on entering a room are part of
// the start-up check: art without one stops the start naming it, instead of
// leaving a button that does nothing.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "platform/runtime/art.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

TEST(HudArtRequirements, ArtWithoutAPanelButtonIsRefusedNamingIt) {
    ASSERT_EQ(validateArt(*test::realArt(), gameArtRequirements()), "") << "the real art passes";
    struct Case {
        const char* symbol;    // in ui.json
        const char* instance;  // the button taken out of it
        const char* path;      // as the check names it
    };
    const Case cases[] = {
        {"SoundPanel", "bg_snd", "MuteMc/bg_snd"},
        {"SoundPanel", "e_snd", "MuteMc/e_snd"},
        {"SoundPanel", "cls", "MuteMc/cls"},
        {"SoundPanel", "rateBtn", "MuteMc/rateBtn"},
        {"HomeDialog", "hmeYesBtn", "HomeMc/hmeYesBtn"},
        {"HintDialog", "vidNo_Btn", "watch_vid/vidNo_Btn"},
        {"NoConnectionDialog", "okBtn", "popUp/okBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const auto art = test::realArtChanged("ui.json", [&](nlohmann::json& j) {
            for (nlohmann::json& sym : j["symbols"])
                if (sym["name"] == c.symbol)
                    for (nlohmann::json& item : sym["items"])
                        if (item.value("name", "") == c.instance) item["name"] = std::string(c.instance) + "_gone";
        }, &error);
        ASSERT_TRUE(art) << error;
        const std::string refused = validateArt(*art, gameArtRequirements());
        EXPECT_NE(refused.find(c.path), std::string::npos) << refused;
    }
}

}  // namespace
}  // namespace lk
