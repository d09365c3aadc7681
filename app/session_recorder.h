// Writes a session down as it is played, as a script that run-script replays
// to the same end (docs/script-language.md, "Recording a session"): each
// event the front-end hands the game, preceded by the wait in display frames
// since the one before, and at the end the state the session reached.
//
// Replay is exact only when the front-end moves the virtual clock in whole
// display frames while recording (Runtime::advanceTo(nextFrameTime())), so
// that every event falls on a frame's time, as it does in a script.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"

namespace lk {

// A number as a script writes it: the shortest fixed-point text that reads
// back as exactly the same double.
std::string scriptNumber(double v);

// The script's name for a key ("back", "shift-tab", "pageup").
const char* scriptKeyName(DeviceKey k);
const char* scriptKeyName(NavKey k);

class SessionRecorder final : public GameObserver {
public:
    // Each line goes to `write` as soon as it is final (without its newline).
    // `online` says whether the device counts as online; it is asked at each
    // network change. The recorder sets itself as the game's observer.
    SessionRecorder(Game& game, std::function<void(std::string_view)> write, std::function<bool()> online);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void gameEvent(const GameEvent& e) override;
    // Called after the clock moved: a press still waiting to see whether its
    // release comes at the same moment and place is written as a press.
    void clockMoved();
    // The session ended: what is still held back, then the expectations of
    // the state the game is in. Nothing is written after it.
    void finish();

    // What finish() would add now, without ending the recording: the held
    // press, the wait up to now and the state (a copy of the script so far
    // plus these lines replays to the present).
    std::vector<std::string> snapshot() const;

    // The expectations of the game's state as lines: the app running or
    // exited, the screen, the open level's room, values, inventory,
    // selection and flags, the shell's flags and fields, the stores.
    static std::vector<std::string> stateExpectations(const Game& game);

private:
    void line(const std::string& text);
    void waitUntilNow();     // the wait since the last line, if any
    void writePress();       // the held-back press, as pressat

    Game& game_;
    std::function<void(std::string_view)> write_;
    std::function<bool()> online_;
    int64_t framesWritten_ = 0;  // the frame count the script has reached
    std::optional<Vec2> press_;  // a press not written yet
    int64_t pressFrame_ = 0;
    bool finished_ = false;
};

}  // namespace lk
