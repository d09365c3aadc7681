// JSON from a file the game does not control (a saved record, the art
// package, the configuration), parsed so that nesting is bounded before any
// value exists: copying, comparing or printing a parsed value recurses once
// per level, so a file of a hundred thousand nested lists must be refused
// here rather than overflow the stack later. The parser itself keeps its
// own stack and never recurses.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lk {

// The parsed value, or a discarded one (is_discarded()) with `why` set when
// the text is not JSON or nests lists and objects deeper than `maxDepth`
// (a plain value is depth 0, [1] is depth 1). `tooDeep`, when given, tells
// the two apart.
nlohmann::json parseBoundedJson(std::string_view text, int maxDepth, std::string& why, bool* tooDeep = nullptr);

}  // namespace lk
