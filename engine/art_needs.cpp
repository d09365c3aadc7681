/*
 * Turns a level's content tables into a flat list of art requirements, each a path with the labels
 * wanted there and a kind. One pass over the rooms lists the arrows, panel, close-up window and
 * room clip. A second pass over the spots asks innerOf and clueMarkLabel what the spot's pattern
 * uses, then extends the spot's path step by step. In a path, the label before a colon is the
 * frame on which the child after it is expected, and a slash steps into a child.
 */
#include "engine/art_needs.h"

#include <string>

#include "engine/clue_mark.h"
#include "engine/patterns_press.h"

namespace lk {

namespace {

using Kind = ArtRequirement::Kind;
using Labels = std::vector<std::string>;

// For n = 3 this gives a1, a2, a3; for 0 it gives an empty list, so a level without windows asks
// InWind for "empty" alone.
Labels labelsUpTo(int n) {
    Labels out;
    for (int i = 1; i <= n; ++i) out.push_back("a" + std::to_string(i));
    return out;
}

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }

// What one pattern needs in its inner clip: its labels and, per label, the
// children it reaches there.
struct Inner {
    int labels = 1;
    std::vector<std::pair<std::string, std::string>> children;  // (label, child)
    // When this is empty, no revealed item is asked for in the inner clip, even if the spot
    // reveals one.
    std::string final;                                           // where the revealed item lies
};

// The label whose dials or buttons (or first tap) carry the gate's lamp; "" for a lock with no gate.
std::string clueMarkLabel(const SpotDef& d) {
    // With a panel, a1 holds the panel's click area and the dials move to a2, so the lamp moves
    // with them.
    if (const DialLock* p = std::get_if<DialLock>(&d.pattern)) return p->gate.empty() ? "" : p->panel ? "a2" : "a1";
    if (const PressOrder* p = std::get_if<PressOrder>(&d.pattern)) return p->gate.empty() ? "" : p->panel ? "a2" : "a1";
    if (const TwoStep* p = std::get_if<TwoStep>(&d.pattern)) return p->enabledBy && !p->first.item ? "a1" : "";
    return "";
}

// The visitor needs an overload for each pattern type, so a type added to the variant must be
// given its needs here.
Inner innerOf(const SpotDef& d) {
    struct Visitor {
        Inner operator()(const ItemLock& p) const {
            // Tested before the panel, so a lock with replayFrom gets these five labels whether or
            // not it has a panel.
            if (!p.replayFrom.empty()) return {5, {{"a1", "hitMc"}}, ""};
            if (p.panel) return {4, {{"a1", "clickmc"}, {"a2", "hitMc"}}, "a4"};
            return {3, {{"a1", "hitMc"}}, "a3"};
        }
        Inner operator()(const TapTrigger&) const { return {3, {{"a1", "clickmc"}}, "a3"}; }
        Inner operator()(const ViewClue&) const { return {1, {}, ""}; }
        Inner operator()(const PickupSpot&) const { return {1, {}, "a1"}; }
        Inner operator()(const TwoStep& p) const {
            Inner in{5, {}, "a5"};
            // The first step is reached on a1 and the second on a3. A step that takes an item
            // names its own hit area; one that does not falls back to a fixed click clip.
            in.children.push_back({"a1", p.first.item ? p.first.hitArea : "clickmc"});
            in.children.push_back({"a3", p.second.item ? p.second.hitArea : "clickmc1"});
            return in;
        }
        Inner operator()(const DialLock& p) const {
            // A panel adds one label in front and shifts the rest: three dials behind a panel give
            // four labels, clickmc on a1, c1 to c3 on a2 and the item on a4.
            Inner in{p.panel ? 4 : 3, {}, p.panel ? "a4" : "a3"};
            if (p.panel) in.children.push_back({"a1", "clickmc"});
            for (int k = 1; k <= p.dials; ++k) in.children.push_back({p.panel ? "a2" : "a1", num("c", k)});
            return in;
        }
        Inner operator()(const PressOrder& p) const {
            Inner in{p.panel ? 4 : 3, {}, p.panel ? "a4" : "a3"};
            if (p.panel) in.children.push_back({"a1", "clickmc"});
            for (int k = 1; k <= p.buttons; ++k) in.children.push_back({p.panel ? "a2" : "a1", num("c", k)});
            return in;
        }
        Inner operator()(const ExitDoor&) const { return {3, {{"a1", "hitMc"}}, ""}; }
    };
    return std::visit(Visitor{}, d.pattern);
}

}  // namespace

std::vector<ArtRequirement> levelArtNeeds(const LevelContent& c) {
    std::vector<ArtRequirement> out;
    const int windows = int(c.windows.size());
    Labels inWind = labelsUpTo(windows);
    inWind.push_back("empty");
    for (int r = 1; r <= c.rooms(); ++r) {
        const std::string room = num("a", r) + ":";
        // What stays on screen in every room.
        for (const char* arrow : {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"}) out.push_back({room + arrow, {}, Kind::Clip});
        out.push_back({room + "PAN_MC/Up_Arr", {}, Kind::Clip});
        out.push_back({room + "PAN_MC/Down_Arr", {}, Kind::Clip});
        for (int n = 1; n <= c.items; ++n) out.push_back({room + "PAN_MC/CONT_MC/" + num("md", n), {}, Kind::Clip});
        // Slots are numbered by item from 1, anchors by place in the inventory from 0: five items
        // need md1 to md5 and nn0 to nn4.
        for (int i = 0; i < c.items; ++i) out.push_back({room + "PAN_MC/CONT_MC/" + num("nn", i), {}, Kind::Any});
        out.push_back({room + "called", {}, Kind::Clip});
        out.push_back({room + "InWind", inWind, Kind::Clip});
        for (int w = 1; w <= windows; ++w)
            out.push_back({room + "InWind/" + num("a", w) + ":" + num("in_", w), {"a1"}, Kind::Clip});
        out.push_back({room + "CloseBtn", {}, Kind::Clip});
        out.push_back({room + num("Clip", r), {}, Kind::Clip});
    }
    for (const SpotDef& d : c.spots) {
        // Spot 6 of room 2 gives "a2:Clip2/m6", and its inner clip below "a2:Clip2/m6/a2:m6_1".
        const std::string spot = num("a", d.room) + ":" + num("Clip", d.room) + "/" + num("m", d.spot);
        out.push_back({spot, {"a1", "a2"}, Kind::Clip});
        const Inner in = innerOf(d);
        const std::string inner = spot + "/a2:" + num("m", d.spot) + "_1";
        out.push_back({inner, labelsUpTo(in.labels), Kind::Clip});
        for (const auto& [label, child] : in.children) out.push_back({inner + "/" + label + ":" + child, {}, Kind::Clip});
        if (const PressOrder* p = std::get_if<PressOrder>(&d.pattern); p && p->latch)
            out.push_back({inner + "/" + (p->panel ? "a2" : "a1") + ":echo", PressPatterns::echoLabels(*p), Kind::Clip});
        if (const std::string mark = clueMarkLabel(d); !mark.empty())
            out.push_back({inner + "/" + mark + ":" + kClueMark, {"dim", "lit"}, Kind::Clip});
        const std::string item = d.reveals ? num("obj", d.reveals) + "_0" : "";
        if (d.reveals && !in.final.empty()) out.push_back({inner + "/" + in.final + ":" + item, {}, Kind::Clip});
        if (d.roomView.ownPicture && d.reveals) out.push_back({spot + "/a1:" + item, {}, Kind::Clip});
        // The rest concerns the _2 view alone, so a need that applies to every spot must be added
        // above this line.
        if (!d.roomView.flag) continue;
        const std::string view = spot + "/a1:" + num("m", d.spot) + "_2";
        out.push_back({view, labelsUpTo(d.roomView.flag3 ? 3 : 2), Kind::Clip});
        if (d.reveals) out.push_back({view + "/" + item, {}, Kind::Clip});
        if (std::holds_alternative<ExitDoor>(d.pattern)) out.push_back({view + "/a2:door", labelsUpTo(4), Kind::Clip});
    }
    return out;
}

}  // namespace lk
