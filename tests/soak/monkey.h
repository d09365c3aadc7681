// The monkey test: one seeded run of random taps, keys, lifecycle, network
// and ad events on the real game and art, with the game started again each
// time it exits. After every event it checks that no progress was lost
// (ProgressWatch), that the game and its lifecycle service agree on having
// exited, that the store reported no trouble and that no clip was asked for a
// label or frame it lacks; every so often, that the game settles.
//
// Every event is also written down as a line of the script language, so a
// failing run can be replayed with `latchkey run-script`.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/game.h"
#include "monkey_device.h"
#include "platform/runtime/timeline_miss.h"
#include "platform/services/ads.h"
#include "progress_watch.h"
#include "walkthrough_tape.h"

namespace lk::soak {

struct MonkeyOptions {
    uint64_t seed = 1;
    AdsMode ads = AdsMode::None;
    int events = 10000;
    std::string dataDir;  // an empty folder of its own
    // A level's walkthrough, followed in stretches between stretches of
    // random play (with random events mixed in); null for random play only.
    const WalkthroughTape* tape = nullptr;
};

struct MonkeyResult {
    bool ok = true;
    std::string failure;              // what went wrong, at which event
    int events = 0;                   // events run
    int launches = 0;                 // starts of the app
    int levelsOpened = 0;             // level starts seen
    int mostFlags = 0;                // the most progress flags one level held
    int walkthroughSteps = 0;         // steps of the walkthrough taken
    double simulatedSeconds = 0;
    std::vector<std::string> script;  // the events as script lines
};

class Monkey {
public:
    Monkey(std::shared_ptr<const ArtPackage> art, AppConfig config, MonkeyOptions options);
    ~Monkey();
    MonkeyResult run();

private:
    // The game drops out of settling after this long; the script runner's
    // `settle` gives up at the same point.
    static constexpr Micros kSettleLimit = 60LL * 1000 * 1000;

    void launch();
    uint64_t below(uint64_t n) { return n ? rng_() % n : 0; }
    bool chance(int percent) { return int(below(100)) < percent; }

    // One random event; false when it found something wrong.
    bool step();
    void tapAt(int x, int y);
    void tapSomething();
    void tapAnywhere();
    void wait(Micros amount);
    bool settle();
    void lifecycle();
    void network();
    void adEvent();
    void key();

    // Following the walkthrough: the next step, taken or skipped when it
    // does not fit the game's state (a random event took the game elsewhere).
    enum class Took { Done, Skipped, Failed };
    Took followTape();
    Took tapeCommand(const script::Command& c);
    Took tapTarget(const std::string& target);
    Took select(int item);
    // The tape from the loader again: through New game, or through Continue
    // to where it stood.
    void rewind(bool resume);

    // The checks made after every event; false at the first that fails.
    bool checkAfter();
    bool fail(const std::string& why);
    void note(std::string line) { result_.script.push_back(std::move(line)); }
    bool quiet();
    std::string busy();

    std::shared_ptr<const ArtPackage> art_;
    AppConfig config_;
    MonkeyOptions options_;
    std::mt19937_64 rng_;
    SilentSound sound_;
    NoBrowser browser_;
    SwitchedNetwork network_;
    AdFillPlan adFill_;
    std::unique_ptr<ExitLifecycle> lifecycle_;
    std::unique_ptr<Game> game_;
    ProgressWatch progress_;
    int lastLevel_ = 0;  // the level open at the last check, 0 for none; to count level starts
    bool background_ = false;  // deactivated and not resumed since
    std::vector<std::string> storeTrouble_;
    std::vector<std::string> timelineMisses_;
    TimelineMissReporter previousMissReporter_;
    Micros simulatedBefore_ = 0;
    struct TapeStep {
        const script::Command* command;
        int playIndex;  // index in the tape's play(), -1 before it
    };
    std::vector<TapeStep> queue_;
    size_t queuePos_ = 0;
    int skipped_ = 0;      // steps skipped in a row
    bool guided_ = false;  // in a stretch that follows the tape
    int stretchLeft_ = 0;
    script::Command continue_;  // tap loadbtn
    MonkeyResult result_;
};

}  // namespace lk::soak
