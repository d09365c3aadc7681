// Naming clips in scripts. "/A/B" starts at the children of the root clip;
// "A/B" matches every clip whose path ends in the consecutive names A, B.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clip.h"

namespace lk::script {

struct TargetPattern {
    bool absolute = false;
    std::vector<std::string> names;  // never empty
};

// Syntax only: no empty names ("A//B", "A/"), not empty.
std::optional<TargetPattern> parseTarget(std::string_view text, std::string* error = nullptr);

// Every clip under root that matches, in tree order (parents before children,
// back to front among siblings). The root itself never matches.
std::vector<ClipPtr> findClips(const Clip& root, const TargetPattern& pattern);

struct Resolution {
    ClipPtr clip;       // set when exactly one was chosen
    std::string error;  // "no clip matches X" / "X is ambiguous: /a/X, /b/X"
};

// One clip: the only match; or, of several, the only visible one (it and
// every ancestor visible). Anything else is an error naming the candidates.
Resolution resolveTarget(const Clip& root, const TargetPattern& pattern, const std::string& text);

}  // namespace lk::script
