// The level engine for a level whose clips carry their own rules (level 3):
// its room entry binds the rule records of every spot, in-room clip and
// close-up, and runs their steps as the clips enter their labels.
#pragma once

#include <memory>

#include "engine/level_base.h"
#include "engine/rule_records.h"

namespace lk {

class RuleLevel : public LevelBase {
public:
    static constexpr int kSelfCloseMs = 300;  // a finished spot's pause before it closes itself
    static constexpr int kDialOpenMs = 100;   // a solved dial lock's pause before its success label
    static constexpr int kTileCancelMs = 600;
    static constexpr int kTileSlideMs = 400;
    static constexpr int kPressFeedbackMs = 300;
    static constexpr int kPressSolvedMs = 300;
    static constexpr int kWheelTurnMs = 400;

    RuleLevel(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content,
              const rules::RuleContent& rules);

    const rules::RuleContent& rules() const { return rules_; }

    // The tile-swap and press-order puzzles now running, for tests; null when
    // none has started since the level was made.
    struct TileState;
    struct WheelState;
    const std::shared_ptr<TileState>& tiles() const { return tiles_; }
    const std::shared_ptr<WheelState>& wheel() const { return wheel_; }

protected:
    // The room entry FRAME_N_FUN by the rules: also the spot refresh.
    void roomEntry(int room) override;
    bool bindWindowContents(int window, const ClipPtr& contents) override;

private:
    struct Ctx {
        Clip* self;
        const std::string* label;  // the label being entered
    };
    void bindSpot(const rules::SpotRules& r, const ClipPtr& spot);
    void bindProgram(Clip* self, const rules::Program& program);
    void runLabel(Clip* self, const rules::LabelRule& rule);
    ClipPtr pathFrom(const Ctx& c, const std::string& path, bool inRoom) const;
    bool holds(const Cond& c) const;
    void moveOn(Clip* self, const rules::Then& then);
    void hideSlot(int item, bool hidden);
    // What a target's refusal of the item held says, from the rules of the
    // clip that holds `target` (a step of its list).
    const char* refusalWords(const void* target, int held, bool wantedButNotReady) const;

    // One routine per step; false stops the label's list.
    bool step(const Ctx&, const rules::Show&);
    bool step(const Ctx&, const rules::Play&);
    bool step(const Ctx&, const rules::Lock&);
    bool step(const Ctx&, const rules::Set&);
    bool step(const Ctx&, const rules::Skip&);
    bool step(const Ctx&, const rules::Reveal&);
    bool step(const Ctx&, const rules::HideTaken&);
    bool step(const Ctx&, const rules::Visible&);
    bool step(const Ctx&, const rules::Signs&);
    bool step(const Ctx&, const rules::ClearInnerBack&);
    bool step(const Ctx&, const rules::ItemTarget&);
    bool step(const Ctx&, const rules::TapArea&);
    bool step(const Ctx&, const rules::MultiTarget&);
    bool step(const Ctx&, const rules::Dials&);
    bool step(const Ctx&, const rules::Tiles&);
    bool step(const Ctx&, const rules::Wheel&);
    bool step(const Ctx&, const rules::UseUpTest&);
    bool step(const Ctx&, const rules::SelfClose&);
    bool step(const Ctx&, const rules::OpenArrow&);
    bool step(const Ctx&, const rules::ChildView&);
    bool step(const Ctx&, const rules::ExitStart&);
    bool step(const Ctx&, const rules::ExitSequence&);
    bool step(const Ctx&, const rules::ExitFinal&);

    void turnDial(const std::weak_ptr<Clip>& inner, const rules::Dials& d, int k);
    void pressButton(const std::weak_ptr<Clip>& inner, const rules::Dials& d);
    // engine/tile_swap.cpp
    void startTiles(Clip* inner, const rules::Tiles& t);
    void tapTile(const std::shared_ptr<TileState>& s, int i);
    void tileSlid(const std::shared_ptr<TileState>& s);
    // engine/wheel.cpp
    void startWheel(Clip* inner, const rules::Wheel& w);
    void pressWheel(const std::shared_ptr<WheelState>& s, int b);

    const rules::RuleContent& rules_;
    std::shared_ptr<TileState> tiles_;
    std::shared_ptr<WheelState> wheel_;
};

// The tile-swap puzzle's state while its tiles are shown.
struct RuleLevel::TileState {
    const rules::Tiles* def = nullptr;
    std::weak_ptr<Clip> inner;
    std::vector<std::weak_ptr<Clip>> tiles;  // from tile 1 at index 0
    std::vector<Vec2> homes;
    int selected = 0;  // tile number, 0 for none
    int pair = 0;      // the neighbour it is swapping with
    int slidesEnded = 0;
    bool solved = false;
};

// The press-order puzzle's state while its buttons are shown.
struct RuleLevel::WheelState {
    const rules::Wheel* def = nullptr;
    std::weak_ptr<Clip> inner;
    int Z4_CLICK_COUNT = 0;  // presses so far
    int Z4_ORDER_COUNT = 0;  // correct presses so far
    int Z4_ORDER_CLIP = 0;   // the button pressed last
    bool solved = false;
};

}  // namespace lk
