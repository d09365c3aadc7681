/*
 * Plays the game with seeded random input and stops at the first broken rule. run launches the
 * game and calls step for each event; a step relaunches an exited app, follows the recorded tape
 * when one is given, or picks a random action, and then checkAfter tests the state. Actions write
 * themselves down through note, so the result carries a script of the play. Store messages and
 * timeline misses reach the monkey through process-wide hooks and are collected until checkAfter
 * looks at them. progress_ watches for lost progress and must be told wherever the game itself
 * starts a level over.
 */
#include "monkey.h"

#include <algorithm>
#include <cmath>

#include "app/main_class.h"
#include "engine/level_base.h"
#include "frontends/headless/target.h"
#include "platform/services/log.h"

namespace lk::soak {

namespace {

const char* adsWord(AdsMode m) { return m == AdsMode::Simulated ? "simulated" : "none"; }


bool within(const Clip* c, const Clip* ancestor) {
    for (; c; c = c->parent())
        if (c == ancestor) return true;
    return false;
}

bool namedOnTheWay(const Clip* c, const Clip* top, std::string_view name) {
    for (; c && c != top; c = c->parent())
        if (c->name() == name) return true;
    return false;
}

struct Tappable {
    ClipPtr clip;
    Rect bounds;
};

void collectTappables(const ClipPtr& c, std::vector<Tappable>& out) {
    // A hidden clip hides its whole subtree, so the walk stops here; a visible one that takes no
    // pointer is still searched, since its children may.
    if (!c->visible()) return;
    if (c->takesPointer() && c->visibleOnStage()) {
        const Rect r = c->stageBounds();
        if (!r.empty()) out.push_back({c, r});
    }
    for (const ClipPtr& child : c->children()) collectTappables(child, out);
}

}  // namespace

// Members are initialised in the order of their declaration: rng_ reads its seed from options_, so
// options_ has to be declared first.
Monkey::Monkey(std::shared_ptr<const ArtPackage> art, AppConfig config, MonkeyOptions options)
    : art_(std::move(art)), config_(std::move(config)), options_(std::move(options)), rng_(options_.seed) {
    continue_.words = {{"tap", false}, {"loadbtn", false}};
    setLogSink([this](const std::string& line) {
        // Every store message is about a record that could not be written or
        // read back, which no monkey's play should ever cause.
        if (line.rfind("store ", 0) == 0) storeTrouble_.push_back(line);
    });
    previousMissReporter_ =
        setTimelineMissReporter([this](const TimelineMiss& m) { timelineMisses_.push_back(m.message()); });
}

Monkey::~Monkey() {
    // The game goes first, while the hooks it may still report to are in place. The sink goes back
    // to stderr, the miss reporter to whatever was set before.
    game_.reset();
    setTimelineMissReporter(std::move(previousMissReporter_));
    setLogSink({});
}

void Monkey::launch() {
    const bool again = game_ != nullptr;
    if (game_) {
        // Each game's clock is its own, so the time played is added up before the old game goes.
        simulatedBefore_ += game_->runtime().now();
        game_.reset();
        note("relaunch");
    }
    // The old game was given a plain pointer to the old lifecycle, so it is destroyed above before
    // this replaces it. checkAfter then compares the new pair.
    lifecycle_ = std::make_unique<ExitLifecycle>();
    Services s;
    s.sound = &sound_;
    s.browser = &browser_;
    s.lifecycle = lifecycle_.get();
    s.network = &network_;
    s.dataDir = options_.dataDir;
    s.ads = options_.ads;
    s.adFill = &adFill_;
    game_ = std::make_unique<Game>(art_, s, config_);
    game_->start();
    lastLevel_ = 0;
    background_ = false;
    ++result_.launches;
    if (options_.tape) rewind(again);
}

MonkeyResult Monkey::run() {
    note(std::string("# ads: ") + adsWord(options_.ads));
    note("# monkey seed " + std::to_string(options_.seed) + ", " + std::to_string(options_.events) + " events");
    launch();
    for (int i = 0; i < options_.events; ++i) {
        result_.events = i + 1;
        if (!step()) break;
        // Now and then, and at the end, the game must come to rest.
        if ((i % 250 == 249 || i + 1 == options_.events) && !settle()) break;
    }
    if (game_) result_.simulatedSeconds = double(simulatedBefore_ + game_->runtime().now()) / 1e6;
    return result_;
}

bool Monkey::fail(const std::string& why) {
    result_.ok = false;
    // Quotes the last script line, so an action has to be noted before its outcome is checked, and
    // the script must not be empty.
    result_.failure = "event " + std::to_string(result_.events) + " (" + result_.script.back() + "): " + why;
    return false;
}

bool Monkey::step() {
    if (game_->exited()) {
        launch();
        return checkAfter();
    }
    const bool ads = options_.ads == AdsMode::Simulated;
    // A device seldom stays offline for long.
    if (!network_.online() && chance(20)) {
        network();
        return checkAfter();
    }
    // Long stretches on the walkthrough with a few random events, short ones
    // of random play only (which mostly end with the app exiting).
    if (options_.tape && --stretchLeft_ <= 0) {
        // A guided stretch lasts 300 to 999 steps, a random one 50 to 249, not counting steps
        // spent on a relaunch or on going back online.
        guided_ = !guided_;
        stretchLeft_ = guided_ ? int(300 + below(700)) : int(50 + below(200));
    }
    if (guided_ && !chance(3)) {
        const Took t = followTape();
        if (t == Took::Failed) return false;
        // A skipped tape command does not use up the step: it goes on to a random action.
        if (t == Took::Done) return checkAfter();
    }
    // Out of 100 rolls, 39 tap something, 11 tap anywhere, 24 wait, 5 settle, 1 presses a key, 8
    // change the lifecycle, 3 switch the network and the last 9 go to ads, or to another tap when
    // ads are off.
    const int roll = int(below(100));
    if (roll < 39) tapSomething();
    else if (roll < 50) tapAnywhere();
    else if (roll < 74) {
        const int kind = int(below(10));
        const Micros frame = game_->runtime().frameInterval();
        // Micros are microseconds: the three kinds wait 1 to 8 frames, 100 to 2999 ms, or 3000 to
        // 29999 ms.
        if (kind < 6) wait(frame * Micros(1 + below(8)));
        else if (kind < 9) wait(Micros(100 + below(2900)) * 1000);
        else wait(Micros(3000 + below(27000)) * 1000);
    } else if (roll < 79) {
        if (!settle()) return false;
    } else if (roll < 80) key();
    else if (roll < 88) lifecycle();
    else if (roll < 91) network();
    else if (ads) adEvent();
    else tapSomething();
    return checkAfter();
}

void Monkey::tapAt(int x, int y) {
    const Vec2 p{double(x), double(y)};
    MainClass& shell = game_->shell();
    // New game on a level's start page starts the level over.
    LevelBase* level = shell.openLevel();
    ClipPtr page = level ? level->levelClip() : nullptr;
    const bool onStartPage = page && page->currentLabel() == "StartPage";
    ClipPtr hit = game_->runtime().hitTest(p);
    const bool newGame = onStartPage && hit && within(hit.get(), page.get()) && namedOnTheWay(hit.get(), page.get(), "play_btn");
    const int number = level ? level->levelNumber() : 0;
    game_->pointerDown(p);
    game_->pointerUp(p);
    note("tapat " + std::to_string(x) + " " + std::to_string(y));
    if (newGame && page->currentLabel() != "StartPage") progress_.reset(number);
}

// A tap on something that takes it: a button, a spot, an item, the close
// control of an ad, chosen among those a press at their centre reaches.
void Monkey::tapSomething() {
    Runtime& rt = game_->runtime();
    std::vector<Tappable> all;
    for (const ClipPtr& o : rt.overlays()) collectTappables(o, all);
    if (rt.root()) collectTappables(rt.root(), all);
    const ArtPackage& a = rt.art();
    std::vector<std::pair<int, int>> points;
    for (const Tappable& t : all) {
        // The bounds are cut to the stage before the centre is taken: a clip from x = -20 with
        // width 60 gives 0 to 40 and a tap at 20, not at 10.
        const double x0 = std::max(0.0, t.bounds.x), y0 = std::max(0.0, t.bounds.y);
        const double x1 = std::min(double(a.stageWidth), t.bounds.x + t.bounds.w);
        const double y1 = std::min(double(a.stageHeight), t.bounds.y + t.bounds.h);
        if (x1 <= x0 || y1 <= y0) continue;
        const int x = std::clamp(int(std::floor((x0 + x1) / 2)), 0, a.stageWidth - 1);
        const int y = std::clamp(int(std::floor((y0 + y1) / 2)), 0, a.stageHeight - 1);
        if (rt.hitTest({double(x), double(y)}) == t.clip) points.emplace_back(x, y);
    }
    if (points.empty()) return tapAnywhere();
    const auto [x, y] = points[below(points.size())];
    tapAt(x, y);
}

void Monkey::tapAnywhere() {
    const ArtPackage& a = game_->runtime().art();
    tapAt(int(below(uint64_t(a.stageWidth))), int(below(uint64_t(a.stageHeight))));
}

// As the script runner's `wait`: frame by frame, stopping where the app exits.
void Monkey::wait(Micros amount) {
    Runtime& rt = game_->runtime();
    const Micros end = rt.now() + amount;
    while (rt.now() < end && !game_->exited()) rt.advanceTo(std::min(end, rt.nextFrameTime()));
    note("wait " + std::to_string(amount / 1000) + "ms");
}

bool Monkey::quiet() {
    Runtime& rt = game_->runtime();
    return rt.inputEnabled() && !rt.tweening() && !rt.oneShotPending();
}

std::string Monkey::busy() {
    Runtime& rt = game_->runtime();
    std::string why;
    if (!rt.inputEnabled()) why += ", input locked";
    if (rt.tweening()) why += ", a tween running";
    if (rt.oneShotPending()) why += ", a one-shot timer pending";
    return why.empty() ? "nothing" : why.substr(2);
}

// As the script runner's `settle`: one whole frame with input unlocked, no
// tween and no one-shot timer, within the limit.
bool Monkey::settle() {
    // An app that has exited runs no more; the next event starts it again.
    if (game_->exited()) return true;
    // In the background the game rightly stands still (the loader freezes):
    // the player comes back first.
    if (background_) {
        game_->activate();
        note("activate");
        game_->resume();
        note("resume");
        background_ = false;
    }
    note("settle");
    Runtime& rt = game_->runtime();
    const Micros start = rt.now();
    // Being quiet once is not enough, since something may start in the next frame. With quiet
    // readings false, true, true the loop ends at the third, after one frame that was quiet at
    // both ends.
    bool before = quiet();
    while (true) {
        rt.advanceFrames(1);
        if (game_->exited()) return true;
        const bool after = quiet();
        if (before && after) return true;
        before = after;
        if (rt.now() - start >= kSettleLimit)
            return fail("the game did not settle within 60 simulated seconds (" + busy() + ")");
    }
}

void Monkey::lifecycle() {
    // Two in five pause the app, two in five bring it back with both calls, and one in five sends
    // only one of them, so the game also meets an unpaired call. Only resume clears background_.
    switch (below(5)) {
    case 0:
    case 1:
        game_->deactivate();
        note("deactivate");
        background_ = true;
        break;
    case 2:
    case 3:
        game_->activate();
        note("activate");
        if (game_->exited()) break;
        game_->resume();
        note("resume");
        background_ = false;
        break;
    default:
        if (chance(50)) {
            game_->activate();
            note("activate");
        } else {
            game_->resume();
            note("resume");
            background_ = false;
        }
    }
}

void Monkey::network() {
    // Changed before the game is told, so that it finds the new state if it asks.
    network_.setOnline(!network_.online());
    game_->networkChanged();
    note(network_.online() ? "online" : "offline");
}

void Monkey::key() {
    const int k = int(below(10));
    const DeviceKey key = k < 8 ? DeviceKey::Back : k == 8 ? DeviceKey::Menu : DeviceKey::Search;
    game_->key(key);
    note(key == DeviceKey::Back ? "key back" : key == DeviceKey::Menu ? "key menu" : "key search");
}

void Monkey::adEvent() {
    SimulatedFirstAdNetwork* first = game_->simulatedFirstAds();
    SimulatedSecondAdNetwork* second = game_->simulatedSecondAds();
    if (!first || !second) return tapSomething();
    ClipPtr shown = first->fullScreen() ? first->fullScreen() : second->fullScreen();
    const int kind = int(below(10));
    // With an ad on the screen, 5 in 10 close it, 3 change a fill answer and 2 expire the ready
    // video. With none, the first 5 join the 3.
    if (kind < 5 && shown) {
        if (ClipPtr close = shown->child("adClose")) {
            const Vec2 c = close->stageBounds().centre();
            game_->pointerDown(c);
            game_->pointerUp(c);
            note("ad close");
            return;
        }
    }
    if (kind < 8) {
        static const char* const kinds[] = {"interstitial", "rewarded", "banner", "video"};
        const int which = int(below(4));
        // Mostly filled, as a network mostly is.
        const bool fill = chance(60);
        // Same order as kinds, so which picks the word and the flag together. The flag stays until
        // it is drawn again.
        bool* slot[] = {&adFill_.interstitial, &adFill_.rewarded, &adFill_.banner, &adFill_.video};
        *slot[which] = fill;
        note(std::string("ad ") + (fill ? "accept " : "refuse ") + kinds[which]);
        return;
    }
    if (second->expireReady()) note("ad expire video");
    else tapSomething();
}

void Monkey::rewind(bool resume) {
    // Where the tape stood in the level's play, to go on from after Continue.
    int at = -1;
    // Steps outside the level's play carry -1. If the app went away with play step 12 next, the
    // new queue is the way to the start page, then Continue, then steps 12 onwards; with -1 it
    // starts a new game and plays from 0.
    if (resume && queuePos_ < queue_.size()) at = queue_[queuePos_].playIndex;
    queue_.clear();
    for (const script::Command& c : options_.tape->toStartPage()) queue_.push_back({&c, -1});
    const std::vector<script::Command>& play = options_.tape->play();
    queue_.push_back({at >= 0 ? &continue_ : &options_.tape->newGame(), -1});
    for (size_t i = size_t(std::max(at, 0)); i < play.size(); ++i) queue_.push_back({&play[i], int(i)});
    queuePos_ = 0;
    skipped_ = 0;
}

Monkey::Took Monkey::followTape() {
    // Lost: the game is somewhere the tape's next steps do not fit.
    if (queuePos_ >= queue_.size() || skipped_ >= 8) rewind(false);
    const script::Command& c = *queue_[queuePos_++].command;
    const Took t = tapeCommand(c);
    // skipped_ counts skips in a row, as a command that works sets it back to 0. At 8 the tape is
    // taken up from its beginning again, with a new game.
    if (t == Took::Skipped) ++skipped_;
    if (t == Took::Done) {
        skipped_ = 0;
        ++result_.walkthroughSteps;
    }
    return t;
}

Monkey::Took Monkey::tapeCommand(const script::Command& c) {
    const std::string& verb = c.verb();
    if (verb == "settle") return settle() ? Took::Done : Took::Failed;
    if (verb == "wait") {
        const auto d = script::parseDuration(c.words[1].text);
        if (!d) return Took::Skipped;
        if (d->unit == script::Duration::Unit::Millis) {
            wait(d->amount * 1000);
        } else {
            Runtime& rt = game_->runtime();
            for (int64_t n = 0; n < d->amount && !game_->exited(); ++n) rt.advanceTo(rt.nextFrameTime());
            note("wait " + std::to_string(d->amount) + "f");
        }
        return Took::Done;
    }
    if (verb == "select") {
        const auto n = script::parseInt(c.words[1].text);
        return n ? select(int(*n)) : Took::Skipped;
    }
    if (verb == "ad") {
        SimulatedFirstAdNetwork* first = game_->simulatedFirstAds();
        SimulatedSecondAdNetwork* second = game_->simulatedSecondAds();
        ClipPtr shown = first && first->fullScreen() ? first->fullScreen() : second ? second->fullScreen() : nullptr;
        ClipPtr close = shown ? shown->child("adClose") : nullptr;
        if (!close) return Took::Skipped;
        const Vec2 p = close->stageBounds().centre();
        game_->pointerDown(p);
        game_->pointerUp(p);
        note("ad close");
        return Took::Done;
    }
    // tap TARGET [xN]
    int times = 1;
    // "x3" loses its first letter and gives 3. A number that does not parse, or 0, gives one tap.
    if (c.words.size() == 3) times = std::max(1, int(script::parseInt(c.words[2].text.substr(1)).value_or(1)));
    for (int i = 0; i < times; ++i) {
        if (i > 0) {
            Runtime& rt = game_->runtime();
            rt.advanceTo(rt.nextFrameTime());
            note("wait 1f");
            if (game_->exited()) return Took::Done;
        }
        const Took t = tapTarget(c.words[1].text);
        // Once the first tap has landed, a later miss still counts as done, so it does not add to
        // skipped_.
        if (t != Took::Done) return i == 0 ? t : Took::Done;
    }
    return Took::Done;
}

// A tap at the centre of what the target shows on the stage, as a script's
// `tap` does; skipped when it shows nothing there.
Monkey::Took Monkey::tapTarget(const std::string& target) {
    auto pattern = script::parseTarget(target);
    if (!pattern) return Took::Skipped;
    const script::Resolution r = script::resolveTarget(*game_->runtime().root(), *pattern, target);
    if (!r.clip || !r.clip->visibleOnStage()) return Took::Skipped;
    const Rect shown = r.clip->shownBounds();
    if (shown.empty()) return Took::Skipped;
    const ArtPackage& a = game_->runtime().art();
    const Vec2 p = shown.centre();
    if (p.x < 0 || p.y < 0 || p.x >= a.stageWidth || p.y >= a.stageHeight) return Took::Skipped;
    tapAt(int(std::floor(p.x)), int(std::floor(p.y)));
    return Took::Done;
}

// As a script's `select N`: the inventory strip scrolled until the slot is in
// its window, then a press on the slot.
Monkey::Took Monkey::select(int item) {
    const std::string target = "PAN_MC/CONT_MC/md" + std::to_string(item);
    auto pattern = script::parseTarget(target);
    const script::Resolution r = script::resolveTarget(*game_->runtime().root(), *pattern, target);
    if (!r.clip) return Took::Skipped;
    const ClipPtr slot = r.clip;
    Clip* panel = slot->parent() ? slot->parent()->parent() : nullptr;
    const ArtPackage& a = game_->runtime().art();
    for (int step = 0; step < 40; ++step) {
        const Rect bounds = slot->stageBounds();
        if (bounds.empty()) return Took::Skipped;
        const Vec2 centre = bounds.centre();
        // The whole stage cut by the masks above the slot: what is left is where the slot can be
        // seen.
        const Rect window = slot->cutByAncestorMasks(Rect{0, 0, double(a.stageWidth), double(a.stageHeight)});
        if (window.contains(centre)) {
            tapAt(int(std::floor(centre.x)), int(std::floor(centre.y)));
            return Took::Done;
        }
        // Only a vertical miss is corrected by the arrows; outside the window sideways the slot is
        // given up.
        if (window.empty() || centre.x < window.x || centre.x >= window.x + window.w) return Took::Skipped;
        ClipPtr arrow = panel ? panel->child(centre.y < window.y ? "Down_Arr" : "Up_Arr") : nullptr;
        if (!arrow || !arrow->visibleOnStage() || !game_->runtime().inputEnabled()) return Took::Skipped;
        const Rect at = arrow->stageBounds();
        if (at.empty()) return Took::Skipped;
        tapAt(int(std::floor(at.centre().x)), int(std::floor(at.centre().y)));
        if (!settle()) return Took::Failed;
        // A centre that did not move means the strip can go no further. The taps were real events,
        // so it counts as done without the slot being pressed.
        if (game_->exited() || slot->stageBounds().centre().y == centre.y) return Took::Done;
    }
    return Took::Done;
}

bool Monkey::checkAfter() {
    // Holds both ways: an exit nobody asked for and a request that did not end the game are both
    // failures.
    if (game_->exited() != lifecycle_->exitRequested())
        return fail(std::string("the game says it has ") + (game_->exited() ? "" : "not ") +
                    "exited, but the lifecycle service was " + (lifecycle_->exitRequested() ? "" : "not ") +
                    "asked to exit");
    if (!storeTrouble_.empty()) return fail("the store reported: " + storeTrouble_.front());
    // Random play must not make the game ask a clip for what its art lacks.
    if (!timelineMisses_.empty()) return fail("timeline miss: " + timelineMisses_.front());
    MainClass& shell = game_->shell();
    const LevelBase* level = shell.openLevel();
    if (!level) {
        lastLevel_ = 0;
        return true;
    }
    if (level->levelNumber() != lastLevel_) {
        // lastLevel_ goes to 0 when no level is open, so opening the same level again counts once
        // more.
        lastLevel_ = level->levelNumber();
        ++result_.levelsOpened;
    }
    ClipPtr page = level->levelClip();
    // The level complete: the game resets the level's tables there.
    if (page && page->currentLabel() == "FinalPage") progress_.reset(level->levelNumber());
    // Checked after the reset above, so tables the game clears at the end of a level are not taken
    // for lost progress.
    const ProgressWatch::Loss lost = progress_.check(*level);
    if (!lost.message.empty()) {
        // fail comes before the note: it quotes the last script line, which must still be the
        // action that lost the progress.
        fail("progress lost: " + lost.message);
        // The replayed script then stops where the progress went.
        if (!lost.expectation.empty()) note(lost.expectation);
        return false;
    }
    result_.mostFlags = std::max(result_.mostFlags, progress_.flagsSet(level->levelNumber()));
    return true;
}

}  // namespace lk::soak
