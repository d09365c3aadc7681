// The press-order puzzle with a wheel: every press glows for 300 ms and turns
// the wheel half a turn from wherever it stands, so a press made while the
// wheel still turns starts a new turn that replaces the running one. Presses
// count towards the order only while the gate is met; wrong ones are not
// reported, and only entering the buttons' label again starts afresh.
#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"
#include "engine/level_base.h"

namespace lk {

using namespace rules;

namespace {
const char* const kPress = "PRESS_FUN";
constexpr int kPressFeedbackMs = 300;
constexpr int kPressSolvedMs = 300;
constexpr int kWheelTurnMs = 400;
}

void LevelBase::startWheel(Clip* inner, const Wheel& w) {
    auto s = std::make_shared<WheelState>();
    s->def = &w;
    s->inner = inner->shared_from_this();
    for (size_t i = 0; i < w.turn.size(); ++i) {
        const int b = int(i + 1);
        ClipPtr button = inner->child("c" + std::to_string(b));
        if (!button) continue;
        button->stop();
        button->setField("num", b);
        button->gotoAndStop(1);
        std::weak_ptr<WheelState> weak = s;
        enableButton(button, kPress, [this, weak, b] {
            if (auto st = weak.lock()) pressWheel(st, b);
        });
    }
    wheel_ = s;
}

void LevelBase::pressWheel(const std::shared_ptr<WheelState>& s, int b) {
    ClipPtr in = s->inner.lock();
    if (!in || s->solved) return;
    const Wheel& w = *s->def;
    playEffect(effects::kTick);
    if (!gateMet(*this, w.gate)) tellNeedsClue(*this, in.get());
    s->Z4_ORDER_CLIP = b;
    DisabledFunc();
    if (ClipPtr wheel = in->child(w.wheel)) {
        std::weak_ptr<WheelState> weak = s;
        rt().tween(wheel, {.rotation = wheel->rotation() + w.turn[size_t(b - 1)]}, kWheelTurnMs, Ease::Default,
                   [this, weak] {
                       // After the solving press input stays locked until the exit.
                       if (auto st = weak.lock(); st && !st->solved) EnabledFunc();
                   });
    }
    if (ClipPtr button = in->child("c" + std::to_string(b))) button->setGlow(content_.glow);
    std::weak_ptr<WheelState> weak = s;
    after(kPressFeedbackMs, [this, weak] {
        EnabledFunc();
        auto st = weak.lock();
        ClipPtr inner = st ? st->inner.lock() : nullptr;
        if (ClipPtr last = inner ? inner->child("c" + std::to_string(st->Z4_ORDER_CLIP)) : nullptr)
            last->setGlow(std::nullopt);
    });
    s->Z4_CLICK_COUNT += 1;
    bool gate = true;
    for (int g : w.gate) gate = gate && flag(g);
    const size_t at = size_t(s->Z4_CLICK_COUNT - 1);
    if (gate && at < w.order.size() && w.order[at] == b) s->Z4_ORDER_COUNT += 1;
    const int length = int(w.order.size());
    if (s->Z4_ORDER_COUNT != length || s->Z4_CLICK_COUNT != length) return;
    s->solved = true;
    playEffect(effects::kSolve);
    for (size_t i = 0; i < w.turn.size(); ++i) disableButton(in->child("c" + std::to_string(i + 1)), kPress);
    DisabledFunc();
    std::weak_ptr<Clip> inner = in;
    after(kPressSolvedMs, [inner, success = w.success] {
        if (ClipPtr c = inner.lock()) c->gotoAndPlay(success);
    });
}

}  // namespace lk
