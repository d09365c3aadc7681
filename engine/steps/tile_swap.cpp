// The tile-swap puzzle: a tile chosen, then one of its neighbours, and the
// two slide to each other's place; when both slides have ended they jump
// home with their faces exchanged. A tap on any other tile cancels the
// choice, and the next tap is taken 600 ms later.
#include <algorithm>

#include "engine/feedback.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"

namespace lk {

using namespace rules;

namespace {
constexpr int kTileCancelMs = 600;  // a cancelled choice: the next tap is taken this much later
constexpr int kTileSlideMs = 400;
}  // namespace

void LevelBase::startTiles(Clip* inner, const Tiles& t) {
    auto s = std::make_shared<TileState>();
    s->def = &t;
    s->inner = inner->shared_from_this();
    for (size_t i = 0; i < t.start.size(); ++i) {
        const int n = int(i + 1);
        ClipPtr tile = inner->child("m" + std::to_string(n));
        s->tiles.push_back(tile);
        s->homes.push_back(tile ? Vec2{tile->x(), tile->y()} : Vec2{});
        if (!tile) continue;
        tile->gotoAndStop(t.start[i]);
        tile->setGlow(std::nullopt);
        std::weak_ptr<TileState> weak = s;
        enableButton(tile, "TILE_FUN", [this, weak, n] {
            if (auto st = weak.lock()) tapTile(st, n);
        });
    }
    // The tiles' handlers hold the state weakly: it lives as long as the level
    // keeps it, and a fresh start replaces it.
    tiles_ = s;
}

void LevelBase::tapTile(const std::shared_ptr<TileState>& s, int n) {
    if (s->solved || n < 1 || n > int(s->tiles.size())) return;
    ClipPtr tapped = s->tiles[size_t(n - 1)].lock();
    if (!tapped) return;
    if (s->selected == 0) {
        s->selected = n;
        tapped->setGlow(content_.glow);
        return;
    }
    const std::vector<int>& next = s->def->neighbours[size_t(s->selected - 1)];
    if (std::find(next.begin(), next.end(), n) == next.end()) {
        // Not a neighbour (the chosen tile itself included): the choice goes.
        DisabledFunc();
        for (const auto& w : s->tiles)
            if (ClipPtr t = w.lock()) t->setGlow(std::nullopt);
        std::weak_ptr<TileState> weak = s;
        after(kTileCancelMs, [this, weak] {
            if (auto st = weak.lock()) st->selected = 0;
            EnabledFunc();
        });
        return;
    }
    ClipPtr chosen = s->tiles[size_t(s->selected - 1)].lock();
    if (!chosen) return;
    tapped->setGlow(content_.glow);
    s->pair = n;
    s->slidesEnded = 0;
    DisabledFunc();
    const Vec2 to = s->homes[size_t(n - 1)], from = s->homes[size_t(s->selected - 1)];
    std::weak_ptr<TileState> weak = s;
    auto ended = [this, weak] {
        if (auto st = weak.lock()) tileSlid(st);
    };
    rt().tween(chosen, {.x = to.x, .y = to.y}, kTileSlideMs, Ease::Default, ended);
    rt().tween(tapped, {.x = from.x, .y = from.y}, kTileSlideMs, Ease::Default, ended);
}

void LevelBase::tileSlid(const std::shared_ptr<TileState>& s) {
    // The faces change only once both slides have ended.
    if (++s->slidesEnded < 2) return;
    s->slidesEnded = 0;
    ClipPtr a = s->tiles[size_t(s->selected - 1)].lock();
    ClipPtr b = s->tiles[size_t(s->pair - 1)].lock();
    if (a && b) {
        const Vec2 ha = s->homes[size_t(s->selected - 1)], hb = s->homes[size_t(s->pair - 1)];
        a->setPosition(ha.x, ha.y);
        b->setPosition(hb.x, hb.y);
        const int fa = a->currentFrame();
        a->gotoAndStop(b->currentFrame());
        b->gotoAndStop(fa);
        a->setGlow(std::nullopt);
        b->setGlow(std::nullopt);
    }
    s->selected = 0;
    s->pair = 0;
    EnabledFunc();
    for (size_t i = 0; i < s->tiles.size(); ++i) {
        ClipPtr t = s->tiles[i].lock();
        if (!t || i >= s->def->solution.size() || t->currentFrame() != s->def->solution[i]) return;
    }
    s->solved = true;
    playEffect(effects::kSolve);
    DisabledFunc();
    for (const auto& w : s->tiles) disableButton(w.lock(), "TILE_FUN");
    if (ClipPtr in = s->inner.lock()) in->gotoAndPlay(s->def->success);
}

}  // namespace lk
