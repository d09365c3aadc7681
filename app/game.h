// One running copy of the game: the clip runtime with its root clip and the
// app shell on it. Both front-ends (the desktop window and the headless
// script runner) drive the game only through this class.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "platform/runtime/key_focus.h"
#include "platform/runtime/runtime.h"
#include "platform/services/ads.h"
#include "platform/services/services.h"

namespace lk {

class MainClass;

enum class DeviceKey { Back, Menu, Search };

// The keys that play without a pointer (app/keyboard_play.cpp). The browser
// page sends them by their place in this list. Escape closes what is open
// and is the device's Back only when nothing is.
enum class NavKey { Tab, ShiftTab, Enter, Space, Left, Right, Up, Down, PageUp, PageDown, Escape };

// One input or device event as the front-end hands it to the game.
struct GameEvent {
    enum class Kind { PointerDown, PointerUp, Key, NavKey, HoldOutlines, Deactivate, Activate, Resume,
                      NetworkChanged, Quit };
    Kind kind;
    Vec2 point{};                  // PointerDown, PointerUp
    DeviceKey key = DeviceKey::Back;  // Key
    NavKey nav = NavKey::Tab;      // NavKey
    bool held = false;             // HoldOutlines
};

// Told of every event a front-end hands the game, just before the game
// handles it (the session recorder writes them down).
class GameObserver {
public:
    virtual ~GameObserver() = default;
    virtual void gameEvent(const GameEvent& e) = 0;
};

class Game {
public:
    Game(std::shared_ptr<const ArtPackage> art, Services services, AppConfig config = {});
    ~Game();

    // Builds the root clip and the shell; the loader starts at time 0.
    void start();

    Runtime& runtime() { return *runtime_; }
    const Runtime& runtime() const { return *runtime_; }
    MainClass& shell() { return *shell_; }

    // Input and device events, each handled at once with its deferred
    // entry handlers run before returning. Pointer positions are in stage
    // coordinates.
    void pointerDown(Vec2 stage);
    void pointerUp(Vec2 stage);
    void key(DeviceKey k);
    // Tab and Shift+Tab move the focus over what can be tapped; Enter and
    // Space tap the focused thing where a press reaches it; the arrows press
    // the room arrows and the back arrow, the page keys the inventory's
    // scroll arrows, each only while it can be tapped. The first focus key
    // after a pointer press only brings the ring back.
    void navKey(NavKey k);
    // While held, every tappable thing is outlined; nothing else changes.
    void holdOutlines(bool held);
    // The focused thing (see KeyFocus); null when nothing can be tapped.
    ClipPtr focused() const;
    const KeyFocus& keyFocus() const { return focus_; }
    void deactivate();  // the app went to the background
    void activate();    // the app came back
    void resume();      // the stage was activated
    // The device's network interfaces changed: the open level checks its
    // connection again.
    void networkChanged();

    // The window was closed: the app exits the way the exit dialog's Yes does
    // (the open level is stored first).
    void quit();
    bool exited() const;  // the app asked to exit

    // Null: nobody is told. The observer must outlive the game or be unset.
    void setObserver(GameObserver* observer) { observer_ = observer; }

    // The frame as the player sees it: the stage, and over it the focus ring
    // (once a key was used) and the outlines (while held).
    void buildDisplayList(DisplayList& out) const;

    // Reads a shell flag or field by its script name ("GAME_STARTED", "LEVEL_NUM"),
    // as text ("true", "2"); nullopt when there is no such name.
    std::optional<std::string> shellValue(const std::string& name) const;
    // Reads a scalar of the open level by its script name ("TIMECNT", "CFRAME"); nullopt
    // when no level is open or it has no such member.
    std::optional<std::string> levelValue(const std::string& name) const;
    bool levelOpen() const;
    // The open level's clip (its rooms are its labels); null with none open.
    ClipPtr levelClip() const;
    // The names shellValue() and levelValue() know, in a fixed order.
    static std::vector<std::string> shellValueNames();
    static std::vector<std::string> levelValueNames();
    // The levels' local stores, by name.
    static std::vector<std::string> storeNames();
    // Every store a run starts from: the levels' and the scores (what a
    // recording copies and a script's "# records:" brings).
    static std::vector<std::string> recordNames();
    // The open level's tables; nullopt when no level is open or the number is
    // outside its table.
    std::optional<int> levelFlag(int flag) const;                // progressFlags
    std::optional<int> levelTaken(int item) const;               // the copy flag
    std::optional<int> levelComplete(int room, int spot) const;  // COMPLETE_ARRn
    std::optional<std::vector<int>> levelInventory() const;      // inventory, newest first
    std::optional<int> levelSelected() const;                    // the selected item; 0 for none
    // A local store in the data folder: "saved" when it holds a record,
    // "unreadable" when a record is there that cannot be read (it is left
    // alone), else "empty" (also for a record the store has to move aside
    // as damaged).
    std::string storeState(const std::string& name) const;

    // The simulated ad networks, when the game runs with them; else null.
    SimulatedFirstAdNetwork* simulatedFirstAds() { return ads_.simulatedFirst; }
    SimulatedSecondAdNetwork* simulatedSecondAds() { return ads_.simulatedSecond; }
    const AppConfig& config() const { return config_; }

private:
    void afterEvent();  // releases levels that left during the event
    void tapAt(Vec2 stage);  // a press and release there, as a pointer's
    bool pressNamed(NavKey k);  // the arrow that key stands for, if it can be tapped
    void escape();              // closes what is open, else Back
    FocusView focusView() const;  // what the player looks at, for the focus
    void tell(const GameEvent& e) {
        if (observer_) observer_->gameEvent(e);
    }

    std::shared_ptr<const ArtPackage> art_;
    Services services_;
    AppConfig config_;
    std::unique_ptr<Runtime> runtime_;
    AdNetworks ads_;  // the ones made here; after the runtime, before the shell
    std::unique_ptr<MainClass> shell_;
    KeyFocus focus_;
    GameObserver* observer_ = nullptr;
};

// What the game's code relies on in the art, checked at start-up.
std::vector<ArtRequirement> gameArtRequirements();
// The sounds the game plays that the package lacks, one line each; "" when
// it has them all.
std::string missingGameSounds(const ArtPackage& art);

}  // namespace lk
