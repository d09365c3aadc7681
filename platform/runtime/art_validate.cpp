// Checks that the art carries every instance name and label the code binds to.

#include "platform/runtime/art.h"

namespace lk {

namespace {

// Empty pieces are kept: "a//b" gives "a", "" and "b", and an empty string gives one empty piece,
// so check() tests for an empty path before splitting.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Returns "" when the requirement is met, else the first problem found. The walk starts at the
// root symbol; sym is the clip whose children the next step searches, and placed is the child last
// found.
std::string check(const ArtPackage& art, const ArtRequirement& req) {
    const Symbol* sym = art.symbol(art.rootSymbol);
    if (!sym) return art.dir + "/package.json: root symbol '" + art.rootSymbol + "' does not exist";
    const std::string needed = " (needed for GAME_MC" + (req.path.empty() ? "" : "/" + req.path) + ")";
    const Placement* placed = nullptr;
    if (!req.path.empty()) {
        for (const std::string& step : split(req.path, '/')) {
            // The root was checked above, so sym can be null only after an earlier step, and
            // placed is then set.
            if (!sym) return "'" + placed->name + "' in " + req.path + " is not a clip" + needed;
            std::string label, name = step;
            // "open:door" looks for door on the frame labelled open; plain "door" accepts any
            // frame.
            if (auto colon = step.find(':'); colon != std::string::npos) {
                label = step.substr(0, colon);
                name = step.substr(colon + 1);
            }
            const std::string where = sym->file + ": symbol '" + sym->name + "': ";
            int frame = 0;
            if (!label.empty()) {
                frame = sym->frameOfLabel(label);
                if (!frame) return where + "no label '" + label + "'" + needed;
            }
            placed = nullptr;
            for (const Placement& p : sym->placements) {
                // Both ends of the frame range count, frame 0 means no label was given, and the
                // first match wins.
                if (p.name == name && (!frame || (p.from <= frame && frame <= p.to))) {
                    placed = &p;
                    break;
                }
            }
            if (!placed)
                return where + "no child '" + name + "'" + (label.empty() ? "" : " on label '" + label + "'") + needed;
            sym = placed->kind == Placement::Kind::Clip ? placed->symbol : nullptr;
        }
    }
    const std::string target = req.path.empty() ? "the root" : "'" + req.path + "'";
    // An empty path leaves placed null, so the root fails as text but passes as a clip below.
    if (req.kind == ArtRequirement::Kind::Text && (!placed || placed->kind != Placement::Kind::Text))
        return "child " + target + " must be a text field" + needed;
    if (req.kind == ArtRequirement::Kind::Clip && placed && placed->kind != Placement::Kind::Clip)
        return "child " + target + " must be a clip" + needed;
    if (!req.labels.empty()) {
        if (!sym) return "child " + target + " must be a clip with labels" + needed;
        for (const std::string& l : req.labels)
            if (!sym->frameOfLabel(l))
                return sym->file + ": symbol '" + sym->name + "': no label '" + l + "'" + needed;
    }
    return "";
}

}  // namespace

std::string validateArt(const ArtPackage& art, const std::vector<ArtRequirement>& reqs) {
    // (Plain strings: a stream here would bring the C++ streams into the
    // browser's module, a tenth of its size.)
    std::string out;
    // One failure doesn't stop the loop: each unmet requirement adds one line, and an empty result
    // means all were met.
    for (const ArtRequirement& r : reqs) {
        const std::string msg = check(art, r);
        if (!msg.empty()) out += (out.empty() ? "" : "\n") + msg;
    }
    return out;
}

}  // namespace lk
