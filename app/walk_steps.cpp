/*
 * Turns a level's content into actions with needs and results, puts them in order and numbers them
 * as walkthrough steps. levelWalk runs ProgramWalker over the compiled spots or the rule record;
 * the walker appends to one action list and notes the arrows that open, from which roomNeeds works
 * out how rooms are reached. walkOrder starts at the exit action and goes depth first through the
 * needs, so whatever gives a flag or item comes before what wants it. pageSteps then folds
 * automatic actions into the player's steps, and nextStep and the address functions use those
 * numbers, counted from 1.
 */
#include "app/walk_steps.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "engine/steps/step_kind.h"

namespace lk::walk {

namespace {

using namespace rules;

// Flag 0 stands for "no condition", so it cannot serve as a real flag: addNeed drops any need for
// it.
bool isAlways(const Cond& c) { return c.kind == Cond::Flag && c.n == 0; }

// Keeps a need list free of duplicates and of conditions that always hold. Kind and number are
// both compared, so flag 5 and item 5 stay two needs. pickUpEarly relies on this, since it takes
// an empty list to mean that nothing is needed.
void addNeed(std::vector<Cond>& needs, const Cond& c) {
    if (isAlways(c)) return;
    for (const Cond& n : needs)
        if (n.kind == c.kind && n.n == c.n) return;
    needs.push_back(c);
}

// --- the programs of every level's clips ---------------------------------------------
// A spot of a level without rules runs the programs its kind compiles it
// into (engine/steps/); a rule level's clips run their rules. Both are read
// here the same way.

struct OpenedArrow {
    // The room the arrow leaves from, not the one it leads to; roomNeeds matches it against the
    // room it is expanding.
    int room = 0;
    int flag = 0;
};

// Reads a program through the on() overloads. A trigger becomes a new action and the current one;
// effects after it, such as Set or ExitStart, are added to that action until the next trigger
// comes. Effects with no trigger before them get an action of their own.
class ProgramWalker {
public:
    // Both lists are held by reference and must outlive the walker; the walkers of child views
    // write to the same two.
    ProgramWalker(std::vector<Action>& out, std::vector<OpenedArrow>& arrows) : out_(out), arrows_(arrows) {}

    // `byPlayer`: the program runs when the player opens its place (a spot's
    // close view, a close-up), so what it does unprompted is a look.
    void walk(const Program& p, Place place, std::vector<Cond> base, bool byPlayer) {
        // State left from the clip before has to go, or its last trigger would become a need of
        // this clip's first one. current_ and previous_ are indices into out_, since the list may
        // reallocate as it grows; -1 means none.
        place_ = place;
        base_ = std::move(base);
        byPlayer_ = byPlayer;
        current_ = -1;
        previous_ = -1;
        panel_ = false;
        skipTo_.clear();
        required_.clear();
        more(p);
    }

    // More labels of the clip walked last, after its triggers so far (an
    // exit door's door in the room view, after the key's use).
    void more(const Program& p) {
        // Nothing is reset here, so the current trigger, the panel mark and the skips carry over
        // from the labels walked before.
        for (const LabelRule& l : p) {
            label_ = l.label;
            for (const rules::Step& s : l.steps) std::visit([this](const auto& step) { on(step); }, s);
        }
    }

private:
    // The condition under which a label is reached before any trigger.
    Cond labelCond() const {
        // A label that a Skip read earlier jumps to is reached under that skip's condition; any
        // other label is reached unconditionally.
        auto it = skipTo_.find(label_);
        return it == skipTo_.end() ? always() : it->second;
    }

    Action fresh(Action::Kind kind) const {
        Action a;
        a.kind = kind;
        a.place = place_;
        for (const Cond& c : base_) addNeed(a.needs, c);
        return a;
    }

    // A trigger of the player's: it follows the one before it in this program.
    void trigger(Action a) {
        // The panel mark stays on for the later triggers of this walk, while the required
        // conditions are used up by this one trigger.
        a.panel = panel_;
        for (const Cond& c : required_) addNeed(a.needs, c);
        required_.clear();
        // The first flag of the trigger before stands for that trigger being done: if it sets {9,
        // 4, 5}, this one needs flag 9. A trigger that sets no flag adds no need here.
        if (previous_ >= 0 && !out_[size_t(previous_)].sets.empty())
            addNeed(a.needs, flagSet(out_[size_t(previous_)].sets.front()));
        out_.push_back(std::move(a));
        current_ = previous_ = int(out_.size() - 1);
    }

    // What happens with no trigger of the player's before it.
    Action& untriggered() {
        // current_ is left as it is, so another effect with no trigger before it makes another
        // action. The returned reference holds only until the next push to out_.
        const Cond when = labelCond();
        const bool look = byPlayer_ && isAlways(when);
        Action a = fresh(Action::Look);
        a.automatic = !look;
        addNeed(a.needs, when);
        out_.push_back(std::move(a));
        return out_.back();
    }

    // emplace keeps the condition of the first Skip to a label; a later one to the same label
    // changes nothing.
    void on(const Skip& s) { skipTo_.emplace(s.label, s.when); }
    void on(const ItemTarget& t) {
        Action a = fresh(Action::Use);
        a.items = {t.item};
        a.area = t.area;
        a.keepsItem = t.reusable;
        addNeed(a.needs, t.extra);
        if (t.flag) a.sets.push_back(t.flag);
        trigger(std::move(a));
    }
    void on(const TapArea& t) {
        // A panel tap without a flag is no action of its own; it marks the triggers after it as
        // needing the panel first. With a flag it is an ordinary tap, because other actions may
        // wait for that flag.
        if (t.panel && !t.flag) {
            panel_ = true;
            return;
        }
        Action a = fresh(Action::Tap);
        a.area = t.area;
        if (t.flag) a.sets.push_back(t.flag);
        trigger(std::move(a));
    }
    void on(const MultiTarget& t) {
        Action a = fresh(Action::Use);
        a.area = t.area;
        for (const auto& part : t.parts) {
            a.items.push_back(part.item);
            a.sets.push_back(part.flag);
        }
        // The flag of the whole target goes before those of its parts, because trigger() and
        // Reveal read sets.front() as the sign that this action is done. With whole flag 9 and
        // part flags 4 and 5, sets becomes {9, 4, 5}.
        a.sets.insert(a.sets.begin(), t.flag);
        trigger(std::move(a));
    }
    void on(const Dials& t) {
        Action a = fresh(Action::Dials);
        a.code = t.solution;
        a.button = t.button;
        for (int g : t.gate) addNeed(a.needs, flagSet(g));
        trigger(std::move(a));
    }
    void on(const rules::Tiles& t) {
        Action a = fresh(Action::Tiles);
        a.swaps = solveTiles(t);
        trigger(std::move(a));
    }
    void on(const rules::Wheel& t) {
        Action a = fresh(Action::Wheel);
        a.code = t.order;
        for (int g : t.gate) addNeed(a.needs, flagSet(g));
        trigger(std::move(a));
    }
    void on(const Set& s) {
        std::vector<int>& sets = current_ >= 0 ? out_[size_t(current_)].sets : untriggered().sets;
        // A flag set at the tap and again as the clip plays on is set once.
        if (std::find(sets.begin(), sets.end(), s.flag) == sets.end()) sets.push_back(s.flag);
    }
    void on(const Reveal& r) {
        // Items that appear unconditionally after a trigger are picked up as part of it. Otherwise
        // they become a separate Take with the label's and the reveal's conditions and, after a
        // trigger, that trigger's first flag. current_ does not move to the Take, so later effects
        // still go to the trigger.
        if (current_ >= 0 && isAlways(r.when)) {
            for (int n : r.items) out_[size_t(current_)].reveals.push_back(n);
            return;
        }
        Action a = fresh(Action::Take);
        addNeed(a.needs, labelCond());
        addNeed(a.needs, r.when);
        if (current_ >= 0 && !out_[size_t(current_)].sets.empty())
            addNeed(a.needs, flagSet(out_[size_t(current_)].sets.front()));
        a.reveals = r.items;
        out_.push_back(std::move(a));
    }
    void on(const SelfClose& s) {
        if (current_ < 0) {
            untriggered().sets.push_back(s.once);
            return;
        }
        Action& a = out_[size_t(current_)];
        a.closesItself = true;
        if (s.once) a.sets.push_back(s.once);
    }
    void on(const OpenArrow& o) { arrows_.push_back({o.room, o.flag}); }
    // A walker of its own keeps the child's triggers from becoming the current one here, while its
    // actions land in the same list. The child inherits this program's base needs and adds `when`
    // to them.
    void on(const ChildView& c) {
        if (!c.program) return;
        // The child's program starts by itself once `when` holds.
        ProgramWalker inner(out_, arrows_);
        std::vector<Cond> base = base_;
        addNeed(base, c.when);
        inner.walk(*c.program, place_, base, false);
    }
    void on(const ExitStart& e) {
        // The exit is marked on the trigger that leads to it, so the walk ends with that trigger
        // rather than with an extra step.
        Action& a = current_ >= 0 ? out_[size_t(current_)] : untriggered();
        a.exit = true;
        if (e.once) a.sets.push_back(e.once);
    }
    // The steps of the spot kinds (engine/steps/).
    void on(const Require& r) { required_.push_back(r.when); }
    void on(const ArmHit& t) {
        Action a = fresh(Action::Use);
        a.items = {t.item};
        a.area = t.area;
        trigger(std::move(a));
    }
    void on(const PressButtons& b) {
        // Only a PressOrder pattern holds an order to press; buttons with another pattern, or with
        // no spot, give no action.
        const PressOrder* p = b.spot ? std::get_if<PressOrder>(&b.spot->pattern) : nullptr;
        if (!p) return;
        Action a = fresh(Action::Buttons);
        a.code = p->order;
        for (int g : p->gate) addNeed(a.needs, flagSet(g));
        trigger(std::move(a));
    }
    void on(const DoorCloses& d) {
        if (current_ < 0) return;
        Action& a = out_[size_t(current_)];
        a.closesItself = true;
        a.sets.push_back(d.armed);
    }
    // A spot's room view draws what its flags say; an exit door's door opens there.
    void on(const SpotView& v) {
        if (v.door) more(*v.door);
    }
    // Steps without an overload above land here and leave the walk unchanged. A new step kind
    // therefore compiles without complaint and is ignored until it gets its own on().
    template <typename Other>
    void on(const Other&) {}

    std::vector<Action>& out_;
    std::vector<OpenedArrow>& arrows_;
    Place place_;
    std::vector<Cond> base_;
    bool byPlayer_ = false;
    int current_ = -1, previous_ = -1;
    bool panel_ = false;
    std::vector<Cond> required_;  // what the next trigger needs besides
    std::string label_;
    std::map<std::string, Cond> skipTo_;
};

// The order of the list matters, because walkOrder takes the first action that gives a flag or
// item. Free items in rooms are listed first, so they win over a clip that reveals the same item.
std::vector<OpenedArrow> ruleActions(const LevelContent& c, const RuleContent& r, std::vector<Action>& out) {
    std::vector<OpenedArrow> arrows;
    ProgramWalker w(out, arrows);
    for (const RoomItems& items : r.roomItems) {
        for (int n : items.items) {
            Action a;
            a.kind = Action::Take;
            a.place = {Place::Room, items.room, 0};
            a.reveals = {n};
            out.push_back(std::move(a));
        }
    }
    for (const SpotRules& s : r.spots) {
        w.walk(s.view, {Place::RoomView, s.room, s.spot}, {}, false);
        w.walk(s.inner, {Place::Spot, s.room, s.spot}, {}, true);
    }
    for (const ClipRules& clip : r.inRoom) w.walk(clip.labels, {Place::InRoom, clip.room, clip.clip}, {}, false);
    for (const ClipRules& clip : r.windows) {
        // Clip numbers count from 1, so clip 1 is windows[0]. The item found here becomes a base
        // need of all actions from that close-up.
        const int item = clip.clip >= 1 && clip.clip <= int(c.windows.size()) ? c.windows[size_t(clip.clip - 1)].item : 0;
        w.walk(clip.labels, {Place::Window, 0, clip.clip}, {taken(item)}, true);
    }
    return arrows;
}

// What each room needs to be reached from room 1: the flags of arrows that
// open during play on the way there.
std::map<int, std::vector<Cond>> roomNeeds(const LevelContent& c, const std::vector<OpenedArrow>& opened) {
    // Breadth first from room 1: the first path found to a room is kept, which is the one with the
    // fewest arrows, not always the fewest flags. A room missing from the result cannot be
    // reached, and walkOrder reports it.
    std::map<int, std::vector<Cond>> needs{{1, {}}};
    std::deque<int> queue{1};
    // The number follows the label's first character; an empty or one-character label gives 0,
    // meaning no room.
    auto roomOf = [](const std::string& label) { return label.size() > 1 ? std::atoi(label.c_str() + 1) : 0; };
    while (!queue.empty()) {
        const int r = queue.front();
        queue.pop_front();
        for (size_t a = 0; a < 4; ++a) {
            const int to = roomOf(c.arrowsLeadTo[size_t(r - 1)][a]);
            if (!to || needs.count(to)) continue;
            // Needs add up along the path. If the arrow out of room 1 needs flag 3 and the one out
            // of room 2 needs flag 7, the room behind both needs 3 and 7.
            std::vector<Cond> n = needs[r];
            if (!c.arrowsShown[size_t(r - 1)][a]) {
                // Only the Right arrow opens during play.
                auto it = std::find_if(opened.begin(), opened.end(), [&](const OpenedArrow& o) { return o.room == r; });
                if (a != 1 || it == opened.end()) continue;
                addNeed(n, flagSet(it->flag));
            }
            needs[to] = n;
            queue.push_back(to);
        }
    }
    return needs;
}

// An item lying free in a room is picked up the first time the walk is in
// that room, not when it is first needed: the player takes what is there.
// Moving a step with no needs earlier never breaks the steps after it.
void pickUpEarly(const LevelWalk& w, std::vector<size_t>& order) {
    // With A in room 1, B in room 2 and C a free item in room 1, the order A B C becomes A C B.
    // Going after an action in the same room means the way there is already open. The move shifts
    // only entries the loop has passed, so k stays valid.
    for (size_t k = 0; k < order.size(); ++k) {
        const Action& a = w.actions[order[k]];
        if (a.kind != Action::Take || !a.needs.empty() || !a.place.room) continue;
        for (size_t j = 0; j < k; ++j) {
            if (w.actions[order[j]].place.room != a.place.room) continue;
            const size_t moved = order[k];
            order.erase(order.begin() + long(k));
            order.insert(order.begin() + long(j + 1), moved);
            break;
        }
    }
}

}  // namespace

// Breadth first over whole boards, so the solution is first met after the fewest swaps. Each
// arrangement reached is stored, and their number climbs steeply with the number of tiles.
std::vector<std::pair<int, int>> solveTiles(const rules::Tiles& t) {
    using State = std::vector<int>;
    // Serves both as the set of boards already seen and as the trail back from the solution.
    std::map<State, std::pair<State, std::pair<int, int>>> from;  // state -> (previous, swap)
    std::deque<State> queue{t.start};
    from[t.start] = {{}, {0, 0}};
    while (!queue.empty()) {
        State s = queue.front();
        queue.pop_front();
        if (s == t.solution) {
            std::vector<std::pair<int, int>> swaps;
            // The trail is followed from solution to start, so the swaps come out last first and
            // are reversed below. The start's own entry is a placeholder and is not read.
            while (s != t.start) {
                const auto& [prev, swap] = from[s];
                swaps.push_back(swap);
                s = prev;
            }
            std::reverse(swaps.begin(), swaps.end());
            return swaps;
        }
        for (size_t i = 0; i < t.neighbours.size() && i < s.size(); ++i) {
            for (int j : t.neighbours[i]) {
                // Neighbours count from 1 and i from 0. A pair is tried from its lower position
                // alone: i = 0 with j = 2 swaps the first two tiles, i = 1 with j = 1 is skipped.
                // A pair must therefore be listed under its lower position.
                if (j < 1 || size_t(j) > s.size() || size_t(j) <= i + 1) continue;
                State next = s;
                std::swap(next[i], next[size_t(j - 1)]);
                if (from.count(next)) continue;
                from[next] = {s, {int(i + 1), j}};
                queue.push_back(next);
            }
        }
    }
    return {};
}

LevelWalk levelWalk(const LevelContent& c, const rules::RuleContent* rules) {
    LevelWalk w;
    std::vector<OpenedArrow> opened;
    if (rules) {
        opened = ruleActions(c, *rules, w.actions);
    } else {
        // One walker serves all the spots: walk() resets it for each, and more() carries on from
        // that spot's last trigger.
        ProgramWalker walker(w.actions, opened);
        for (const SpotDef& d : c.spots) {
            const steps::Compiled k = steps::compile(d);
            walker.walk(k.rules.inner, {Place::Spot, d.room, d.spot}, {}, true);
            // The room view after the close view: an exit door's door opens once its key is used.
            walker.more(k.rules.view);
        }
        for (size_t k = 0; k < c.windows.size(); ++k) {
            // A close-up that sets no flag gives nothing another action could need, so it is left
            // out.
            if (!c.windows[k].flag) continue;
            Action a;
            a.kind = Action::OpenWindow;
            a.place = {Place::Window, 0, int(k + 1)};
            a.items = {c.windows[k].item};
            a.sets = {c.windows[k].flag};
            w.actions.push_back(std::move(a));
        }
    }
    // This has to follow the walking of the programs, which is what fills `opened`.
    w.roomNeeds = roomNeeds(c, opened);
    return w;
}

std::vector<size_t> walkOrder(const LevelWalk& w, std::string& problem) {
    const std::vector<Action>& acts = w.actions;
    std::set<int> flags, items;
    std::vector<int> state(acts.size(), 0);  // 0 not yet, 1 on the way, 2 done
    std::vector<size_t> order;
    // Gives the first action in table order that provides the condition, or -1; later providers
    // are not considered.
    auto producer = [&](const Cond& c) -> int {
        for (size_t i = 0; i < acts.size(); ++i) {
            const std::vector<int>& gives = c.kind == Cond::Flag ? acts[i].sets : acts[i].reveals;
            if (std::find(gives.begin(), gives.end(), c.n) != gives.end()) return int(i);
        }
        return -1;
    };
    std::function<void(size_t)> visit = [&](size_t i) {
        if (state[i] == 2 || !problem.empty()) return;
        // State 1 means this action's visit is still running further up the recursion, so it needs
        // something that depends on itself.
        if (state[i] == 1) {
            problem = "the needs of action " + std::to_string(i) + " run in a circle";
            return;
        }
        state[i] = 1;
        const Action& a = acts[i];
        std::vector<Cond> needs;
        if (a.place.room) {
            auto it = w.roomNeeds.find(a.place.room);
            if (it == w.roomNeeds.end()) {
                problem = "room " + std::to_string(a.place.room) + " cannot be reached";
                return;
            }
            needs = it->second;
        }
        for (int n : a.items) addNeed(needs, taken(n));
        for (const Cond& c : a.needs) addNeed(needs, c);
        // The way to the room is settled first, then the items used, then the action's own needs.
        // A need met by an action already in the order is passed over, so nothing is listed twice.
        for (const Cond& c : needs) {
            if ((c.kind == Cond::Flag ? flags : items).count(c.n)) continue;
            const int p = producer(c);
            if (p < 0) {
                problem = std::string(c.kind == Cond::Flag ? "flag " : "item ") + std::to_string(c.n) +
                          " is given by no action";
                return;
            }
            visit(size_t(p));
            if (!problem.empty()) return;
        }
        state[i] = 2;
        order.push_back(i);
        flags.insert(a.sets.begin(), a.sets.end());
        items.insert(a.reveals.begin(), a.reveals.end());
    };
    auto exit = std::find_if(acts.begin(), acts.end(), [](const Action& a) { return a.exit; });
    if (exit == acts.end()) {
        problem = "no action ends the level";
        return {};
    }
    // If a problem stops the visit, the order keeps the actions finished by then and does not end
    // with the exit.
    visit(size_t(exit - acts.begin()));
    pickUpEarly(w, order);
    return order;
}

std::vector<PageStep> pageSteps(const LevelContent& content, const rules::RuleContent* rules) {
    const LevelWalk w = levelWalk(content, rules);
    std::string problem;
    std::vector<PageStep> out;
    for (size_t i : walkOrder(w, problem)) {
        const Action& a = w.actions[i];
        // An automatic action finishes the player's step before it.
        if (a.automatic && !out.empty()) {
            // A tap that sets flag 3, followed by an automatic action that sets flag 4, becomes
            // one step with flags 3 and 4, done once both are set.
            out.back().sets.insert(out.back().sets.end(), a.sets.begin(), a.sets.end());
            out.back().takes.insert(out.back().takes.end(), a.reveals.begin(), a.reveals.end());
        } else if (!a.automatic) {
            out.push_back({a.sets, a.reveals});
        }
    }
    return out;
}

int nextStep(const std::vector<PageStep>& steps, const std::function<bool(int)>& flagSet,
             const std::function<bool(int)>& itemTaken) {
    // The search stops at the first step not done, whatever the state of later ones. A step with
    // no flags and no items counts as done at once.
    for (size_t k = 0; k < steps.size(); ++k) {
        const PageStep& s = steps[k];
        const bool done = std::all_of(s.sets.begin(), s.sets.end(), flagSet) &&
                          std::all_of(s.takes.begin(), s.takes.end(), itemTaken);
        if (!done) return int(k) + 1;
    }
    return 0;
}

namespace {

constexpr std::string_view kAnchor = "#step-";

}  // namespace

std::string stepAddress(const std::string& page, int k) {
    // The ending is checked on the part before any query, but the anchor goes after it:
    // "level1.html?a=1" with k 3 gives "level1.html?a=1#step-3".
    const std::string_view path = std::string_view(page).substr(0, page.find('?'));
    if (k < 1 || page.find('#') != std::string::npos || path.size() < 5 || path.substr(path.size() - 5) != ".html")
        return page;
    return page + std::string(kAnchor) + std::to_string(k);
}

// The result is a view into the caller's text and lasts no longer than that text does.
std::string_view withoutStepAnchor(std::string_view url) {
    const size_t at = url.rfind(kAnchor);
    if (at == std::string_view::npos) return url;
    const std::string_view n = url.substr(at + kAnchor.size());
    // Only a number of one to four digits without a leading zero counts as a step: "#step-12" is
    // cut off, while "#step-0", "#step-012" and "#step-12x" stay part of the address.
    if (n.empty() || n.size() > 4 || n.front() == '0') return url;
    for (char c : n)
        if (c < '0' || c > '9') return url;
    return url.substr(0, at);
}

}  // namespace lk::walk
