// Which commands two display lists share: the base of redrawing only what
// changed between frames. No graphics library here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/display_list.h"

namespace lk {

// For every command, a hash of the clips and glows it is drawn inside: two
// equal commands draw the same pixels only inside the same groups.
std::vector<uint64_t> groupContexts(const DisplayList& list);

struct ListDiff {
    std::vector<int> beforeToAfter;  // per command of the earlier list: its index in the later, or -1
    std::vector<int> afterToBefore;  // per command of the later list: its index in the earlier, or -1
};

// The longest common run of equal commands (in equal groups), in order.
// nullopt when the lists differ in size or background, or when more than
// maxEdits commands would have to be dropped or added: then everything is
// new anyway and the caller draws the whole frame.
std::optional<ListDiff> diffDisplayLists(const DisplayList& before, const std::vector<uint64_t>& beforeContexts,
                                         const DisplayList& after, const std::vector<uint64_t>& afterContexts,
                                         int maxEdits);

}  // namespace lk
