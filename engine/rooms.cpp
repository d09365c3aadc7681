// Rooms, the arrows between them, and the life of a zoom spot: enabled by its
// completion, opened by a tap, closed by the back arrow (or first stepped
// back out of a puzzle inside it).
#include "engine/clip_ops.h"
#include "engine/level_base.h"

namespace lk {

namespace {
const char* const kNum = "num";      // a spot's number, an arrow's index
const char* const kDepth = "depth";  // a spot's depth among its siblings
}  // namespace

ClipPtr LevelBase::roomClip(int room) const { return kid("Clip" + std::to_string(room)); }

ClipPtr LevelBase::Z_CLIP(int room, int spot) const {
    if (room < 0 || room >= int(spotClips_.size())) return nullptr;
    const auto& row = spotClips_[size_t(room)];
    return spot >= 0 && spot < int(row.size()) ? row[size_t(spot)] : nullptr;
}

// The spot stored as open opens again; otherwise the room's spots are
// enabled by their completion.
void LevelBase::reopenOrEnableSpots(const ClipPtr& clip, int spots) {
    if (openSpot > 0) {
        openSpotClip = clip ? clip->child("m" + std::to_string(openSpot)) : nullptr;
        if (openSpotClip) {
            ZOOM_RE_SET_FUN(clip);
        } else {
            // No such spot in this room: nothing can be open.
            openSpot = 0;
            openSpotDepth = 0;
        }
    }
    if (openSpot == 0 && clip) ZOOM_CALL_FUN(clip, shownRoom, 1, spots);
}

void LevelBase::roomEntry(int room) {
    enterRoom(room);
    recordArrows();
    NAVIGATION_FUN();
    ClipPtr clip = roomClip(room);
    const int spots = content_.spotsIn(room);
    reopenOrEnableSpots(clip, spots);
    ZOOM_SHOTS_FUN(room, clip);
    HINT_HOME_FUN();
}

void LevelBase::NAVIGATION_FUN() {
    clearArmedTarget();
    const bool roomKnown = shownRoom >= 1 && shownRoom < int(roomArrowsShown.size());
    for (int i = 0; i < 4 && i < int(arrowClips.size()); ++i) {
        const ClipPtr& arrow = arrowClips[size_t(i)];
        if (!arrow) continue;
        if (roomKnown && roomArrowsShown[size_t(shownRoom)][size_t(i)] == 1) {
            arrow->setVisible(true);
            arrow->setField(kNum, i);
            enableButton(arrow, "BTN_NAVIGATE_FUN", [this, i] { BTN_NAVIGATE_FUN(i); });
        } else {
            arrow->setButtonMode(false);
            arrow->setVisible(false);
        }
    }
}

void LevelBase::BTN_NAVIGATE_FUN(int arrow) {
    if (content_.arrowsClick) playSound1("Button");
    if (shownRoom < 1 || shownRoom >= int(arrowTargets.size()) || arrow < 0 || arrow > 3) return;
    const std::string& label = arrowTargets[size_t(shownRoom)][size_t(arrow)];
    if (!label.empty()) showLabel(levelClip_, label);
}

void LevelBase::ZOOM_CALL_FUN(const ClipPtr& roomClip, int room, int first, int last) {
    if (!roomClip) return;
    for (int k = first; k <= last; ++k) {
        ClipPtr spot = roomClip->child("m" + std::to_string(k));
        if (!spot) continue;
        spot->stop();
        spot->setField(kNum, k);
        spot->setField(kDepth, roomClip->childIndex(spot.get()));
        ZOOM_CHECK_FUN(room, k);
        const bool done = room >= 1 && room < int(spotComplete.size()) && k < int(spotComplete[size_t(room)].size()) &&
                          spotComplete[size_t(room)][size_t(k)] == 1;
        if (!done) {
            Clip* raw = spot.get();  // the handler lives on the spot itself
            enableButton(spot, "ZOOM_PRESS_FUN", [this, raw] { ZOOM_PRESS_FUN(raw); });
        } else {
            disableButton(spot, "ZOOM_PRESS_FUN");
        }
    }
}

void LevelBase::ZOOM_SHOTS_FUN(int room, const ClipPtr& roomClip) {
    if (room < 0) return;
    if (spotClips_.size() <= size_t(room)) spotClips_.resize(size_t(room + 1));
    auto& row = spotClips_[size_t(room)];
    row.assign(size_t(content_.spotsIn(room) + 1), nullptr);
    if (!roomClip) return;
    for (int k = 1; k <= content_.spotsIn(room); ++k) {
        ClipPtr spot = roomClip->child("m" + std::to_string(k));
        row[size_t(k)] = spot;
        const rules::SpotRules* program = nullptr;
        for (const rules::SpotRules& p : spotPrograms_)
            if (p.room == room && p.spot == k) program = &p;
        if (!spot || !program) continue;
        // Binding the label a spot shows runs its handler once: every spot
        // draws its room view, and a spot reopened here its close view.
        bindSpot(*program, spot);
    }
}

void LevelBase::ZOOM_PRESS_FUN(Clip* spot) {
    if (!spot) return;
    openSpotClip = spot->shared_from_this();
    disableButton(openSpotClip, "ZOOM_PRESS_FUN");
    spot->gotoAndStop(2);
    openSpot = spot->field(kNum);
    openSpotDepth = spot->field(kDepth);
    if (Clip* parent = spot->parent()) parent->bringToFront(spot);
    BTN_VISIBLE_FUN();
}

void LevelBase::ZOOM_RE_SET_FUN(const ClipPtr& roomClip) {
    if (!openSpotClip) return;
    disableButton(openSpotClip, "ZOOM_PRESS_FUN");
    // Its close-view handler is bound right after, and runs then.
    openSpotClip->gotoAndStop(2);
    if (roomClip) roomClip->bringToFront(openSpotClip.get());
    BTN_VISIBLE_FUN();
}

void LevelBase::BTN_VISIBLE_FUN() {
    ClipPtr down = kid("DownBtn");
    setVisible(down, true);
    enableButton(down, "DownBtn_fun", [this] { DownBtn_fun(); });
    for (const char* name : {"LeftBtn", "RightBtn", "UpBtn"}) setVisible(kid(name), false);
}

void LevelBase::DownBtn_fun() {
    if (innerBackClip) {
        ClipPtr inner = std::move(innerBackClip);
        innerBackClip.reset();
        inner->gotoAndStop("a1");
        clearArmedTarget();
        return;
    }
    if (!openSpotClip) return;  // no close view open: nothing to leave
    closeOpenSpot();
    setVisible(kid("DownBtn"), false);
    NAVIGATION_FUN();
    runRoomEntry(shownRoom);  // the spot refresh
}

// The open spot back in its room view: its depth is restored before its
// room view's handler runs, and nothing is open or armed any more.
void LevelBase::closeOpenSpot() {
    ClipPtr spot = openSpotClip;
    const int depth = openSpotDepth;
    openSpotClip.reset();
    openSpot = 0;
    openSpotDepth = 0;
    if (Clip* parent = spot->parent()) parent->setChildIndex(spot.get(), depth);
    spot->gotoAndStop(1);
    clearArmedTarget();
}

void LevelBase::DOWN_SET_FUN() {
    if (innerBackClip) {
        DownBtn_fun();
        return;
    }
    if (!openSpotClip) return;
    if (content_.closeLikeBackArrow) {
        DownBtn_fun();
        return;
    }
    closeOpenSpot();
    BTN_VISIBLE_FUN();
    // The level clip shows the room's label, so binding it again runs the
    // room's entry once more, after this handler: the spot refresh.
    bindLevelLabels();
}

}  // namespace lk
