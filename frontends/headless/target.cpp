/*
 * Turns the text by which a script names a clip into a list of names, then looks those names up in
 * the clip tree. An absolute pattern is followed down from the root, any other is tried over the
 * whole tree, and the matches are reduced to one clip or an error text.
 */
#include "frontends/headless/target.h"

namespace lk::script {

std::optional<TargetPattern> parseTarget(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<TargetPattern> {
        if (error) *error = std::string("bad target \"") + std::string(text) + "\": " + why;
        return std::nullopt;
    };
    TargetPattern p;
    if (text.starts_with('/')) {
        p.absolute = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return fail("no name");
    size_t pos = 0;
    while (true) {
        const size_t slash = text.find('/', pos);
        // "A/B" gives "A", then with pos at 2 the rest, "B". For "A/" pos lands on the end of the
        // text, where substr gives an empty name, which is refused.
        const std::string_view name = text.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (name.empty()) return fail("empty name between slashes");
        p.names.emplace_back(name);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return p;
}

namespace {

// Does the chain of ancestors of c (c included) end in the pattern's names?
bool tailMatches(const Clip& c, const std::vector<std::string>& names) {
    const Clip* at = &c;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // A clip with no parent ends the walk, so a root's own name cannot be part of a match.
        if (!at || !at->parent() || at->name() != *it) return false;
        at = at->parent();
    }
    return true;
}

void collectTail(const Clip& c, const TargetPattern& p, std::vector<ClipPtr>& out) {
    for (const ClipPtr& child : c.children()) {
        if (child->name() == p.names.back() && tailMatches(*child, p.names)) out.push_back(child);
        // The search goes on below a match: "A" finds both /A and /A/A, the outer one first.
        collectTail(*child, p, out);
    }
}

// depth is the index of the name wanted among c's children; siblings may share it, so several
// branches can match.
void collectAbsolute(const Clip& c, const TargetPattern& p, size_t depth, std::vector<ClipPtr>& out) {
    for (const ClipPtr& child : c.children()) {
        if (child->name() != p.names[depth]) continue;
        if (depth + 1 == p.names.size())
            out.push_back(child);
        else
            collectAbsolute(*child, p, depth + 1, out);
    }
}

std::string listPaths(const std::vector<ClipPtr>& clips) {
    std::string s;
    for (const ClipPtr& c : clips) s += (s.empty() ? "" : ", ") + c->path();
    return s;
}

}  // namespace

std::vector<ClipPtr> findClips(const Clip& root, const TargetPattern& pattern) {
    std::vector<ClipPtr> out;
    // Both walks index names unchecked, so an empty pattern must end here.
    if (pattern.names.empty()) return out;
    if (pattern.absolute)
        collectAbsolute(root, pattern, 0, out);
    else
        collectTail(root, pattern, out);
    return out;
}

Resolution resolveTarget(const Clip& root, const TargetPattern& pattern, const std::string& text) {
    Resolution r;
    std::vector<ClipPtr> all = findClips(root, pattern);
    if (all.empty()) {
        r.error = "no clip matches " + text;
        return r;
    }
    // A single match is taken even when hidden; visibility only decides between several.
    if (all.size() == 1) {
        r.clip = all.front();
        return r;
    }
    std::vector<ClipPtr> shown;
    for (const ClipPtr& c : all)
        if (c->visibleOnStage()) shown.push_back(c);
    if (shown.size() == 1) {
        r.clip = shown.front();
        return r;
    }
    const std::vector<ClipPtr>& candidates = shown.empty() ? all : shown;
    r.error = text + " is ambiguous" + (shown.empty() ? " (none is visible)" : "") + ": " +
              listPaths(candidates);
    return r;
}

}  // namespace lk::script
