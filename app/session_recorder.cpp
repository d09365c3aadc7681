/*
 * Turns the events of a running Game into the lines of a replay script, with waits counted in
 * frames between them. The recorder registers itself as the game's observer; each event first
 * brings the script up to the current frame and then adds its own line. A pointer press is held
 * back until the next event or clock movement shows whether it is a tap or a longer press. At the
 * end, finish() appends the game's state as expectations, and nothing is written after that.
 */
#include "app/session_recorder.h"

#include <charconv>
#include <cmath>

namespace lk {

// Without a precision, to_chars gives the shortest digits that read back as the same double,
// whatever the locale: 120.0 becomes "120" and 0.1 stays "0.1". Fixed format rules out exponents,
// and a number too long for the buffer becomes "0".
std::string scriptNumber(double v) {
    if (v == 0) return "0";  // no "-0"
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

const char* scriptKeyName(DeviceKey k) {
    switch (k) {
    case DeviceKey::Back: return "back";
    case DeviceKey::Menu: return "menu";
    case DeviceKey::Search: return "search";
    }
    return "back";
}

const char* scriptKeyName(NavKey k) {
    switch (k) {
    case NavKey::Tab: return "tab";
    case NavKey::ShiftTab: return "shift-tab";
    case NavKey::Enter: return "enter";
    case NavKey::Space: return "space";
    case NavKey::Left: return "left";
    case NavKey::Right: return "right";
    case NavKey::Up: return "up";
    case NavKey::Down: return "down";
    case NavKey::PageUp: return "pageup";
    case NavKey::PageDown: return "pagedown";
    case NavKey::Escape: return "escape";
    }
    return "tab";
}

namespace {

std::string point(Vec2 p) { return scriptNumber(p.x) + " " + scriptNumber(p.y); }

}  // namespace

SessionRecorder::SessionRecorder(Game& game, std::function<void(std::string_view)> write,
                                 std::function<bool()> online)
    : game_(game), write_(std::move(write)), online_(std::move(online)) {
    // Counting starts at the frame already shown, so frames before the recording do not become a
    // wait.
    framesWritten_ = game_.runtime().framesShown();
    game_.setObserver(this);
}

// The game holds a plain pointer to this recorder, so the recorder must go before the game does. A
// press still held back is not written here; finish() does that.
SessionRecorder::~SessionRecorder() { game_.setObserver(nullptr); }

void SessionRecorder::line(const std::string& text) {
    if (!finished_) write_(text);
}

// framesWritten_ is the frame the script has reached. At 100 with 130 frames shown, this writes
// "wait 30f"; a second event in the same frame gets no wait.
void SessionRecorder::waitUntilNow() {
    const int64_t frames = game_.runtime().framesShown();
    if (frames > framesWritten_) line("wait " + std::to_string(frames - framesWritten_) + "f");
    framesWritten_ = frames;
}

// The press is placed at the frame it happened in, not the one it is written in. Pressed at 40 and
// released at 55, with the script at 30, it gives "wait 10f" and "pressat", and the release then
// adds "wait 15f".
void SessionRecorder::writePress() {
    if (!press_) return;
    if (pressFrame_ > framesWritten_) line("wait " + std::to_string(pressFrame_ - framesWritten_) + "f");
    framesWritten_ = pressFrame_;
    line("pressat " + point(*press_));
    press_.reset();
}

// Once the frame count has moved on, the press can no longer become a tap, so it is written out.
void SessionRecorder::clockMoved() {
    if (press_ && game_.runtime().framesShown() != pressFrame_) writePress();
}

void SessionRecorder::gameEvent(const GameEvent& e) {
    if (finished_) return;
    const int64_t frame = game_.runtime().framesShown();
    // A release at the press's moment and place makes the two one tap.
    if (press_ && e.kind == GameEvent::Kind::PointerUp && pressFrame_ == frame && press_->x == e.point.x &&
        press_->y == e.point.y) {
        // The press is dropped before anything is written, or it would appear in the script as
        // well as the tap.
        press_.reset();
        waitUntilNow();
        line("tapat " + point(e.point));
        return;
    }
    // Any other event settles the held press first, which keeps the script in the order things
    // happened.
    writePress();
    // Returning before waitUntilNow leaves the script's frame where it was; the wait is written
    // later, together with the press or tap.
    if (e.kind == GameEvent::Kind::PointerDown) {
        press_ = e.point;
        pressFrame_ = frame;
        return;
    }
    waitUntilNow();
    switch (e.kind) {
    case GameEvent::Kind::PointerDown: break;
    case GameEvent::Kind::PointerUp: line("releaseat " + point(e.point)); break;
    case GameEvent::Kind::Key: line(std::string("key ") + scriptKeyName(e.key)); break;
    case GameEvent::Kind::NavKey: line(std::string("key ") + scriptKeyName(e.nav)); break;
    case GameEvent::Kind::HoldOutlines: line(e.held ? "hold h" : "release h"); break;
    case GameEvent::Kind::Deactivate: line("deactivate"); break;
    case GameEvent::Kind::Activate: line("activate"); break;
    case GameEvent::Kind::Resume: line("resume"); break;
    // The event does not carry the new state, so it is asked for now. Without an online_ callback
    // the line is "online".
    case GameEvent::Kind::NetworkChanged: line(online_ && !online_() ? "offline" : "online"); break;
    case GameEvent::Kind::Quit: line("quit"); break;
    }
}

// Works on a copy of the script's frame and leaves the held press in place, so it can be called in
// mid-session without disturbing the recording.
std::vector<std::string> SessionRecorder::snapshot() const {
    std::vector<std::string> out;
    int64_t at = framesWritten_;
    auto waitTo = [&](int64_t frame) {
        if (frame > at) out.push_back("wait " + std::to_string(frame - at) + "f");
        at = frame;
    };
    if (press_) {
        waitTo(pressFrame_);
        out.push_back("pressat " + point(*press_));
    }
    // Up to the frame the app stopped at, when it exited on a timer or a
    // frame: the replay's wait stops there too.
    waitTo(game_.runtime().framesShown());
    out.push_back("");
    out.push_back("# The state the session ended in.");
    for (std::string& l : stateExpectations(game_)) out.push_back(std::move(l));
    return out;
}

void SessionRecorder::finish() {
    if (finished_) return;
    // finished_ must still be false here, because line() drops everything once it is set.
    for (const std::string& l : snapshot()) line(l);
    press_.reset();
    finished_ = true;
}

// Describes the state as "expect" lines, leaving out any value the game does not give. Level lines
// appear only while a level is open; the shell and store lines come either way.
std::vector<std::string> SessionRecorder::stateExpectations(const Game& game) {
    std::vector<std::string> out;
    out.push_back(game.exited() ? "expect exited" : "expect running");
    const Runtime& rt = game.runtime();
    if (const ClipPtr root = rt.root(); root && !root->currentLabel().empty())
        out.push_back("expect screen " + root->currentLabel());
    if (!game.levelOpen()) {
        out.push_back("expect level none");
    } else {
        if (const ClipPtr room = game.levelClip(); room && !room->currentLabel().empty())
            out.push_back("expect label " + room->path() + " " + room->currentLabel());
        for (const std::string& name : Game::levelValueNames())
            if (auto v = game.levelValue(name)) out.push_back("expect level " + name + " " + *v);
        std::string held;
        for (int n : game.levelInventory().value_or(std::vector<int>{})) held += " " + std::to_string(n);
        // Items 2 and 5 give "expect inventory 2 5", since held already starts with a space.
        out.push_back("expect inventory" + (held.empty() ? std::string(" empty") : held));
        const int selected = game.levelSelected().value_or(0);
        out.push_back("expect selected " + (selected ? std::to_string(selected) : std::string("none")));
        // The loop stops at the first number without a value, so flags must be numbered without
        // gaps. A flag that is 0 still has a value and gets its line.
        for (int n = 1; auto v = game.levelFlag(n); ++n)
            out.push_back("expect flag " + std::to_string(n) + " " + std::to_string(*v));
        for (int n = 1; auto v = game.levelTaken(n); ++n)
            out.push_back("expect taken " + std::to_string(n) + " " + std::to_string(*v));
        // Rooms and spots are numbered from 1; a room may have none.
        constexpr int kMaxRooms = 16, kMaxSpots = 64;
        // Unlike flags, a missing spot does not end the search: every pair within the limits is
        // tried, so gaps do no harm. Spots beyond the limits would go unrecorded.
        for (int room = 1; room <= kMaxRooms; ++room)
            for (int spot = 1; spot <= kMaxSpots; ++spot)
                if (auto v = game.levelComplete(room, spot))
                    out.push_back("expect complete " + std::to_string(room) + " " + std::to_string(spot) + " " +
                                  std::to_string(*v));
    }
    for (const std::string& name : Game::shellValueNames())
        if (auto v = game.shellValue(name)) out.push_back("expect shell " + name + " " + *v);
    for (const std::string& store : Game::storeNames())
        out.push_back("expect store " + store + " " + game.storeState(store));
    return out;
}

}  // namespace lk
