// Why the open level's countdown and score are held. The shell owns one set
// of these; the level sets and clears them as its panels open and close.
#pragma once

#include <bitset>
#include <cstddef>

namespace lk {

enum class PauseReason {
    NotStarted,   // no play is under way: before the first start, after the level end or leaving
    HintPanel,    // the hint offer is open, or a hint it asked for has not yet ended
    AppInactive,  // the app is in the background or the exit dialog is open
    HomePanel,    // the Home panel asks whether to leave
    Offline,      // the device lost its connection and the game waits for it
    SoundPanel,   // the sound switches are open
};
inline constexpr std::size_t kPauseReasonCount = 6;

class PauseReasons {
public:
    // Nothing plays at launch.
    PauseReasons() { set(PauseReason::NotStarted, true); }

    void set(PauseReason reason, bool on) { bits_.set(index(reason), on); }
    bool has(PauseReason reason) const { return bits_.test(index(reason)); }
    // The countdown and the score tick only while no reason holds them.
    bool timersRun() const { return bits_.none(); }

private:
    static std::size_t index(PauseReason reason) { return static_cast<std::size_t>(reason); }
    std::bitset<kPauseReasonCount> bits_;
};

}  // namespace lk
