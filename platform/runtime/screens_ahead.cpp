/*
 * Ranks the screens a single tap might lead to and builds the display list for one of them.
 * screensAhead flattens the visible tree, picks out the clips that take the pointer and their
 * parents, then feeds candidate frames through one filter that drops repeats and enforces the
 * limit, so the order of feeding is the priority. Results hold clips weakly, so buildScreenAhead
 * checks that the clip is still there before asking the runtime for its list.
 */
#include "platform/runtime/screens_ahead.h"

#include <algorithm>
#include <cstdlib>

namespace lk {

namespace {

struct OnStage {
    const Clip* clip;
    int depth;  // 0 for the root
};

// Parents come before their children; a hidden clip drops its whole subtree.
void shown(const Clip& c, int depth, std::vector<OnStage>& out) {
    if (!c.visible()) return;
    out.push_back({&c, depth});
    if (c.kind() == Clip::Kind::Clip)
        for (const ClipPtr& child : c.children()) shown(*child, depth + 1, out);
}

}  // namespace

std::vector<ScreenAhead> screensAhead(const Runtime& rt, size_t limit) {
    std::vector<ScreenAhead> out;
    if (!rt.root() || limit == 0) return out;
    std::vector<OnStage> clips;
    shown(*rt.root(), 0, clips);
    // What a tap can change: the tapped clip's frame (a spot opens its close
    // view) and its parent's label (an arrow shows another room).
    std::vector<const Clip*> tapped;
    std::vector<OnStage> parents;
    for (const OnStage& c : clips) {
        if (!c.clip->takesPointer()) continue;
        tapped.push_back(c.clip);
        const Clip* p = c.clip->parent();
        if (p && std::none_of(parents.begin(), parents.end(), [p](const OnStage& q) { return q.clip == p; }))
            parents.push_back({p, c.depth - 1});
    }
    // The innermost first: a level's rooms before the app's pages.
    std::stable_sort(parents.begin(), parents.end(), [](const OnStage& x, const OnStage& y) { return x.depth > y.depth; });
    const auto add = [&](const Clip* c, int frame) {
        if (out.size() >= limit) return;
        for (const ScreenAhead& s : out)
            if (s.clip.lock().get() == c && s.frame == frame) return;
        out.push_back({c->shared_from_this(), frame});
    };
    std::vector<std::pair<const Clip*, int>> far;
    for (const OnStage& c : parents) {
        const Symbol* s = c.clip->symbol();
        if (!s || s->labels.size() < 2 || c.clip->kind() != Clip::Kind::Clip) continue;
        const int at = c.clip->currentFrame();
        std::vector<int> frames;
        // Several labels may share a frame, so each frame is taken once.
        for (const FrameLabel& l : s->labels)
            if (l.frame != at && std::find(frames.begin(), frames.end(), l.frame) == frames.end()) frames.push_back(l.frame);
        // Nearest first; of two as near, the one ahead (rooms are walked forwards).
        std::stable_sort(frames.begin(), frames.end(), [at](int x, int y) {
            // With at = 5 and frames 3, 4, 6, 8 the order becomes 6, 4, 3, 8.
            const int dx = std::abs(x - at), dy = std::abs(y - at);
            return dx != dy ? dx < dy : x > y;
        });
        for (size_t k = 0; k < frames.size(); ++k) {
            // Frames past the second wait in `far`, so one parent with many labels cannot use up
            // the limit before the others.
            if (k < 2) add(c.clip, frames[k]);
            else far.push_back({c.clip, frames[k]});
        }
    }
    for (const Clip* c : tapped) {
        if (c->kind() != Clip::Kind::Clip || !c->symbol()) continue;
        // A clip on its last frame, say 10 of 10, has no next one to offer.
        if (c->currentFrame() < c->totalFrames()) add(c, c->currentFrame() + 1);
    }
    for (const auto& [c, f] : far) add(c, f);
    return out;
}

bool buildScreenAhead(const Runtime& rt, const ScreenAhead& s, DisplayList& out) {
    out.clear();
    const std::shared_ptr<const Clip> c = s.clip.lock();
    // A clip still owned elsewhere but off the stage counts as gone too.
    if (!c || !c->onStage()) return false;
    rt.buildDisplayListAt(*c, s.frame, out);
    return true;
}

}  // namespace lk
