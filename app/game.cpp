/*
 * Puts the runtime and the shell behind one set of calls for the front ends. An input is first
 * told to the observer, then handled through the runtime, and afterEvent() then releases retired
 * levels and notes the view for the focus. Until start() has built the shell, device events stop
 * after the observer is told, and the queries about the shell or its level give nullopt, null or
 * false. Those queries read the open level's tables directly and change nothing.
 */
#include "app/game.h"

#include <cctype>

#include "app/main_class.h"
#include "app/score_store.h"
#include "engine/level_base.h"
#include "levels/level_catalog.h"
#include "platform/services/local_store.h"

namespace lk {

// The runtime is built from art_, so art_ has to be declared before it in the class. The shell is
// left null until start().
Game::Game(std::shared_ptr<const ArtPackage> art, Services services, AppConfig config)
    : art_(std::move(art)), services_(services), config_(std::move(config)),
      runtime_(std::make_unique<Runtime>(art_)) {}

// Defined here because the header only forward-declares MainClass, and unique_ptr needs the full
// type to destroy it.
Game::~Game() {
    // The shell and its levels go before the ad networks and the runtime
    // they hold timers on.
    shell_.reset();
    ads_ = {};
}

// May be called again for a fresh run: the old shell goes first, then the networks it used, in the
// same order as in the destructor.
void Game::start() {
    shell_.reset();
    ads_ = {};
    // The networks made below are put into this copy only. services_ keeps its nulls, so another
    // start() makes new networks instead of reusing pointers to destroyed ones.
    Services s = services_;
    if (!s.firstAds || !s.secondAds) {
        ads_ = makeAdNetworks(s.ads, *runtime_, s.adFill);
        // makeAdNetworks builds both even if the caller supplied one. The caller's is used, and
        // the simulated pointer is cleared so that simulatedFirstAds() does not hand out a network
        // the shell never sees.
        if (!s.firstAds) s.firstAds = ads_.first.get();
        else ads_.simulatedFirst = nullptr;
        if (!s.secondAds) s.secondAds = ads_.second.get();
        else ads_.simulatedSecond = nullptr;
    }
    ClipPtr root = runtime_->createRoot();
    // Timers and frames release levels too (a Home Yes from a timer): drop them
    // after every event, not only after input.
    runtime_->setAfterEvent([this] { afterEvent(); });
    // The shell is constructed inside a dispatch, like later device events, so that entry handlers
    // deferred during construction run before start() returns.
    runtime_->dispatch([&] { shell_ = std::make_unique<MainClass>(*runtime_, root, s, config_); });
    afterEvent();
}

// A level released by one of its own handlers is destroyed only here, once
// the event that released it has run to its end.
void Game::afterEvent() {
    // The check is needed because the hook is installed before the shell exists, and shell_ stays
    // null until its constructor has finished.
    if (shell_) shell_->releaseRetired();
    // A view the event left behind is seen even if it comes back before the
    // focus is asked for.
    focus_.noteView(focusView());
}

// Needs no shell check, since the press goes to the runtime, which exists from construction. The
// focus ring is hidden before the press is handled.
void Game::pointerDown(Vec2 stage) {
    tell({.kind = GameEvent::Kind::PointerDown, .point = stage});
    focus_.hideRing();
    runtime_->pointerDown(stage);
    afterEvent();
}

void Game::pointerUp(Vec2 stage) {
    tell({.kind = GameEvent::Kind::PointerUp, .point = stage});
    runtime_->pointerUp(stage);
    afterEvent();
}

// The observer hears of the key even when there is no shell to handle it.
void Game::key(DeviceKey k) {
    tell({.kind = GameEvent::Kind::Key, .key = k});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleKeys(k); });
    afterEvent();
}

void Game::deactivate() {
    tell({.kind = GameEvent::Kind::Deactivate});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleDeactivate(); });
    afterEvent();
}

void Game::activate() {
    tell({.kind = GameEvent::Kind::Activate});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleActivate(); });
    afterEvent();
}

void Game::resume() {
    tell({.kind = GameEvent::Kind::Resume});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->onResume(); });
    afterEvent();
}

void Game::networkChanged() {
    tell({.kind = GameEvent::Kind::NetworkChanged});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->networkChanged(); });
    afterEvent();
}

// Only runs the shell's exit path; nothing is destroyed here. The front end finds out through
// exited().
void Game::quit() {
    tell({.kind = GameEvent::Kind::Quit});
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->ETween2(StoreMoment::WindowClosed); });
    afterEvent();
}

bool Game::exited() const { return shell_ && shell_->exitRequested(); }

// LEVEL_NUM and STORE_TOLD are not booleans and are answered by hand; other names are looked up in
// the flag table. A name added by hand here must also go into shellValueNames().
std::optional<std::string> Game::shellValue(const std::string& name) const {
    if (!shell_) return std::nullopt;
    if (name == "LEVEL_NUM") return std::to_string(shell_->chosenLevel);
    if (name == "STORE_TOLD") return std::string(storeFaultName(shell_->storeFaultTold()));
    for (const auto& [flag, read] : MainClass::flagTable())
        if (flag == name) return std::string(read(*shell_) ? "true" : "false");
    return std::nullopt;
}

std::optional<std::string> Game::levelValue(const std::string& name) const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level) return std::nullopt;
    // The table pairs a script name with a pointer to member, so one loop reads whichever scalar
    // matches from the open level.
    for (const auto& [scalar, member] : LevelBase::scalarTable())
        if (scalar == name) return std::to_string(level->*member);
    return std::nullopt;
}

bool Game::levelOpen() const { return shell_ && shell_->openLevel(); }

ClipPtr Game::levelClip() const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    return level ? level->levelClip() : nullptr;
}

std::vector<std::string> Game::shellValueNames() {
    std::vector<std::string> names{"LEVEL_NUM", "STORE_TOLD"};
    for (const auto& [flag, read] : MainClass::flagTable()) names.emplace_back(flag);
    return names;
}

std::vector<std::string> Game::levelValueNames() {
    std::vector<std::string> names;
    for (const auto& [scalar, member] : LevelBase::scalarTable()) names.emplace_back(scalar);
    return names;
}

std::vector<std::string> Game::storeNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= levels::count(); ++n) names.push_back(levels::content(n).storeName);
    return names;
}

std::vector<std::string> Game::recordNames() {
    std::vector<std::string> names = storeNames();
    names.push_back(ScoreStore::kName);
    return names;
}

std::optional<int> Game::levelFlag(int flag) const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    // Entries count from 1, so a table of size 5 answers for 1 to 4. The range is tested while the
    // number is still an int; a negative one cast to size_t would become a huge index.
    if (!level || flag < 1 || flag >= int(level->progressFlags.size())) return std::nullopt;
    return level->progressFlags[size_t(flag)];
}

std::optional<int> Game::levelTaken(int item) const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level || item < 1 || item >= int(level->itemTaken.size())) return std::nullopt;
    // Each item has a row of its own, and the copy flag is column 1 of it.
    return level->itemTaken[size_t(item)][1];
}

std::optional<int> Game::levelComplete(int room, int spot) const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level || room < 1 || room >= int(level->spotComplete.size())) return std::nullopt;
    // The spot is checked against this room's own row, as rows may differ in length.
    const std::vector<int>& spots = level->spotComplete[size_t(room)];
    if (spot < 1 || spot >= int(spots.size())) return std::nullopt;
    return spots[size_t(spot)];
}

std::optional<std::vector<int>> Game::levelInventory() const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level) return std::nullopt;
    // Returns a copy, so the caller's list stays as it was when the level changes its inventory.
    return level->inventory;
}

std::optional<int> Game::levelSelected() const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level) return std::nullopt;
    return level->selectedItem();
}

std::string Game::storeState(const std::string& name) const {
    bool plain = !name.empty();
    // Only letters, digits and underscores pass, so a name such as "../x" answers "empty" without
    // a store being opened.
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!plain || services_.dataDir.empty()) return "empty";
    const LocalStore store(services_.dataDir, name);
    // Asked before hasData(), so that a record that is present but cannot be read is not reported
    // as "empty".
    if (!store.unreadable().empty()) return "unreadable";
    return store.hasData() ? "saved" : "empty";
}

}  // namespace lk
