// What a rule level binds to inside its level clip, read from its rule
// records: each clip's labels, and per label the children its steps reach.
#include "engine/rule_art_needs.h"

#include <algorithm>
#include <string>

#include "engine/clue_mark.h"

namespace lk {

namespace {

using Kind = ArtRequirement::Kind;
using Labels = std::vector<std::string>;
using namespace rules;

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }

Labels labelsOf(const Program& p) {
    Labels out;
    for (const LabelRule& l : p) out.push_back(l.label);
    return out;
}

// Walks every label and step without weighing conditions: a Skip or a `when` does not cut the walk
// short, since the art is needed whichever way the steps run. Equal entries are not merged, so a
// Reveal and a HideTaken of item 5 under one label add obj5_0 twice.
void program(std::vector<ArtRequirement>& out, const std::string& clip, const Program& p) {
    // The label is part of the path because a child is looked for on the frame its steps run on:
    // clip "a1:Clip1/m3", label "a1" and name "hitMc" give "a1:Clip1/m3/a1:hitMc".
    auto child = [&](const std::string& label, const std::string& name, Labels labels = {}) {
        out.push_back({clip + "/" + label + ":" + name, std::move(labels), Kind::Clip});
    };
    for (const LabelRule& l : p) {
        for (const rules::Step& s : l.steps) {
            if (auto* t = std::get_if<ItemTarget>(&s)) child(l.label, t->area);
            if (auto* t = std::get_if<TapArea>(&s)) child(l.label, t->area);
            if (auto* t = std::get_if<MultiTarget>(&s)) child(l.label, t->area);
            if (auto* t = std::get_if<Reveal>(&s))
                for (int n : t->items) child(l.label, num("obj", n) + "_0");
            if (auto* t = std::get_if<HideTaken>(&s))
                for (int n : t->items) child(l.label, num("obj", n) + "_0");
            if (auto* t = std::get_if<Signs>(&s))
                for (const auto& sign : t->signs) child(l.label, sign.first);
            // An inRoom path starts at the room clip, not at this one, so it would be wrong under
            // this prefix; ruleArtNeeds adds those of spot views and in-room clips.
            if (auto* t = std::get_if<Visible>(&s); t && !t->inRoom && !t->path.empty()) child(l.label, t->path);
            if (auto* t = std::get_if<Dials>(&s)) {
                for (int k = 1; k <= t->count; ++k) child(l.label, num("c", k));
                if (!t->button.empty()) child(l.label, t->button);
                if (!t->gate.empty()) child(l.label, kClueMark, {"dim", "lit"});
            }
            if (auto* t = std::get_if<Tiles>(&s))
                for (size_t k = 1; k <= t->start.size(); ++k) child(l.label, num("m", int(k)));
            if (auto* t = std::get_if<Wheel>(&s)) {
                child(l.label, t->wheel);
                // Counted by `turn`, which has one entry per button; `order` has one per press and
                // may name a button twice.
                for (size_t k = 1; k <= t->turn.size(); ++k) child(l.label, num("c", int(k)));
                if (!t->gate.empty()) child(l.label, kClueMark, {"dim", "lit"});
            }
            if (auto* t = std::get_if<ChildView>(&s)) {
                child(l.label, t->path, {t->label, t->otherwise});
                if (!t->program) continue;
                // The bound clip lies inside the child at the label it shows while the condition
                // holds: path "box", label "on" and bind "in" add "/a1:box/on:in" under label a1.
                const std::string bound = clip + "/" + l.label + ":" + t->path + "/" + t->label + ":" + t->bind;
                out.push_back({bound, labelsOf(*t->program), Kind::Clip});
                program(out, bound, *t->program);
            }
        }
    }
}

}  // namespace

std::vector<ArtRequirement> ruleArtNeeds(const LevelContent& c, const RuleContent& r) {
    // The rooms' shared parts as every level has them; the spots are the rules'.
    std::vector<ArtRequirement> out = steps::roomArtNeeds(c);
    auto room = [](int n) { return num("a", n) + ":" + num("Clip", n); };
    for (const SpotRules& s : r.spots) {
        const std::string spot = room(s.room) + "/" + num("m", s.spot);
        Labels labels = labelsOf(s.view);
        // The view's program has no rules for "a2", the open state that holds the inner clip, so
        // the label is added by hand; sorting then turns a1, a3, a2 into a1, a2, a3.
        labels.push_back("a2");
        std::sort(labels.begin(), labels.end());
        out.push_back({spot, labels, Kind::Clip});
        program(out, spot, s.view);
        const std::string inner = spot + "/a2:" + num("m", s.spot) + "_1";
        out.push_back({inner, labelsOf(s.inner), Kind::Clip});
        program(out, inner, s.inner);
    }
    for (const ClipRules& in : r.inRoom) {
        const std::string clip = room(in.room) + "/" + num("m", in.clip);
        out.push_back({clip, labelsOf(in.labels), Kind::Clip});
        program(out, clip, in.labels);
        // These paths leave out the clip's own mK, as the step looks from the room clip.
        for (const LabelRule& l : in.labels)
            for (const rules::Step& s : l.steps)
                if (auto* v = std::get_if<Visible>(&s); v && v->inRoom)
                    out.push_back({room(in.room) + "/" + v->path, {}, Kind::Clip});
    }
    for (const SpotRules& s : r.spots)
        for (const LabelRule& l : s.view)
            for (const rules::Step& st : l.steps)
                if (auto* v = std::get_if<Visible>(&st); v && v->inRoom)
                    out.push_back({room(s.room) + "/" + v->path, {}, Kind::Clip});
    for (const RoomItems& ri : r.roomItems)
        for (int n : ri.items) out.push_back({room(ri.room) + "/" + num("obj", n) + "_0", {}, Kind::Clip});
    // Close-up contents belong to no room, so each is required under every room's label: 3 rooms
    // and 2 windows give 6 contents entries, the first room's for window 1 being
    // "a1:InWind/a1:in_1".
    for (int rm = 1; rm <= c.rooms(); ++rm)
        for (const ClipRules& w : r.windows) {
            const std::string clip = num("a", rm) + ":InWind/" + num("a", w.clip) + ":" + num("in_", w.clip);
            out.push_back({clip, labelsOf(w.labels), Kind::Clip});
            program(out, clip, w.labels);
        }
    return out;
}

}  // namespace lk
