#include "app/game.h"

#include "app/main_class.h"
#include "engine/level_base.h"

namespace lk {

Game::Game(std::shared_ptr<const ArtPackage> art, Services services)
    : art_(std::move(art)), services_(services), runtime_(std::make_unique<Runtime>(art_)) {}

Game::~Game() {
    // The shell and its levels go before the runtime they hold timers on.
    shell_.reset();
}

void Game::start() {
    shell_.reset();
    ClipPtr root = runtime_->createRoot();
    // Timers and frames release levels too (a Home Yes from a timer): drop them
    // after every event, not only after input.
    runtime_->setAfterEvent([this] { afterEvent(); });
    runtime_->dispatch([&] { shell_ = std::make_unique<MainClass>(*runtime_, root, services_); });
    afterEvent();
}

// A level released by one of its own handlers is destroyed only here, once
// the event that released it has run to its end.
void Game::afterEvent() {
    if (shell_) shell_->releaseRetired();
}

void Game::pointerDown(Vec2 stage) {
    runtime_->pointerDown(stage);
    afterEvent();
}

void Game::pointerUp(Vec2 stage) {
    runtime_->pointerUp(stage);
    afterEvent();
}

void Game::key(DeviceKey k) {
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleKeys(k); });
    afterEvent();
}

void Game::deactivate() {
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleDeactivate(); });
    afterEvent();
}

void Game::activate() {
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->handleActivate(); });
    afterEvent();
}

void Game::resume() {
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->onResume(); });
    afterEvent();
}

void Game::quit() {
    if (!shell_) return;
    runtime_->dispatch([&] { shell_->ETween2(); });
    afterEvent();
}

bool Game::exited() const { return shell_ && shell_->exitRequested(); }

std::optional<std::string> Game::shellValue(const std::string& name) const {
    if (!shell_) return std::nullopt;
    if (name == "LEVEL_NUM") return std::to_string(shell_->LEVEL_NUM);
    for (const auto& [flag, member] : MainClass::flagTable())
        if (flag == name) return std::string((*shell_).*member ? "true" : "false");
    return std::nullopt;
}

std::optional<std::string> Game::levelValue(const std::string& name) const {
    const LevelBase* level = shell_ ? shell_->openLevel() : nullptr;
    if (!level) return std::nullopt;
    for (const auto& [scalar, member] : LevelBase::scalarTable())
        if (scalar == name) return std::to_string(level->*member);
    return std::nullopt;
}

bool Game::levelOpen() const { return shell_ && shell_->openLevel(); }

}  // namespace lk
