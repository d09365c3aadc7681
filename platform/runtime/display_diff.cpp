/*
 * Pairs up the equal commands of two display lists. The caller first runs groupContexts on each
 * list, then passes both lists with their contexts to diffDisplayLists. Two commands match only if
 * their contents and their contexts are equal. The common head and tail are matched directly, and
 * a search limited by maxEdits handles the middle.
 */
#include "platform/runtime/display_diff.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace lk {

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Compares by representation, so 0.0 and -0.0 give different hashes; the cost is a missed match,
// not a wrong one.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

// Meant for opening commands only: whatever is not a PushClip is hashed as a glow.
uint64_t groupHash(const DrawCmd& c) {
    uint64_t h = mix(0, uint64_t(c.op));
    if (c.op == DrawCmd::Op::PushClip) {
        for (const PathCmd& p : c.clipPath.cmds) {
            h = mix(h, uint64_t(p.op));
            for (const Vec2& v : p.p) h = mix(mix(h, bits(v.x)), bits(v.y));
        }
    } else {
        const Glow& g = c.glow;
        for (double d : {g.alpha, g.blurX, g.blurY, g.strength}) h = mix(h, bits(d));
        h = mix(mix(mix(mix(h, g.color.argb), uint64_t(g.quality)), g.outer), g.knockout);
    }
    return h;
}

}  // namespace

std::vector<uint64_t> groupContexts(const DisplayList& list) {
    std::vector<uint64_t> out(list.cmds.size());
    std::vector<uint64_t> stack{0};
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const DrawCmd& c = list.cmds[i];
        switch (c.op) {
        case DrawCmd::Op::PushClip:
        case DrawCmd::Op::BeginGlow:
            // An opening command belongs to the group around it, while a closing one is recorded
            // before the pop and carries its own group's hash. Shape, PushClip, Shape, PopClip
            // gives 0, 0, h, h.
            out[i] = stack.back();
            stack.push_back(mix(stack.back(), groupHash(c)));
            break;
        case DrawCmd::Op::PopClip:
        case DrawCmd::Op::EndGlow:
            out[i] = stack.back();
            // The bottom entry stays, so back() remains valid even after an unmatched closing
            // command.
            if (stack.size() > 1) stack.pop_back();
            break;
        default:
            out[i] = stack.back();
            break;
        }
    }
    return out;
}

std::optional<ListDiff> diffDisplayLists(const DisplayList& before, const std::vector<uint64_t>& beforeCtx,
                                         const DisplayList& after, const std::vector<uint64_t>& afterCtx,
                                         int maxEdits) {
    if (before.width != after.width || before.height != after.height || before.background != after.background)
        return std::nullopt;
    const int n = int(before.cmds.size()), m = int(after.cmds.size());
    if (int(beforeCtx.size()) != n || int(afterCtx.size()) != m) return std::nullopt;
    auto same = [&](int i, int j) { return beforeCtx[size_t(i)] == afterCtx[size_t(j)] && before.cmds[size_t(i)] == after.cmds[size_t(j)]; };

    ListDiff d;
    d.beforeToAfter.assign(size_t(n), -1);
    d.afterToBefore.assign(size_t(m), -1);
    auto match = [&](int i, int j) {
        d.beforeToAfter[size_t(i)] = j;
        d.afterToBefore[size_t(j)] = i;
    };
    // The unchanged head and tail, the common case, without the search.
    int head = 0;
    while (head < n && head < m && same(head, head)) match(head, head), ++head;
    int tail = 0;
    // Bounded by what the head left over, so no command is matched twice: for A, A against A the
    // head takes one and the tail gets none.
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail))
        match(n - 1 - tail, m - 1 - tail), ++tail;
    const int a0 = head, a1 = n - tail, b0 = head, b1 = m - tail;
    const int an = a1 - a0, bn = b1 - b0;
    if (an == 0 || bn == 0) return d;
    // The difference in length is the least number of edits possible: 10 commands against 50 need
    // at least 40.
    if (an + bn > 0 && std::abs(an - bn) > maxEdits) return std::nullopt;

    // Greedy shortest edit script (Myers) over the middle, keeping each
    // round's furthest reaches to walk the path back.
    const int maxD = std::min(maxEdits, an + bn);
    // Shifts diagonals, which can be negative, to valid indices with one spare at each end for the
    // neighbour lookups: with maxD 3, off is 4 and diagonals -4 to 4 use 9 entries.
    const int off = maxD + 1;
    std::vector<int> v(size_t(2 * off + 1), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int e = 0; e <= maxD && found < 0; ++e) {
        // Saved before the round changes it, so trace[e] holds the reaches of the rounds before e,
        // which is what the walk back needs.
        trace.push_back(v);
        for (int k = -e; k <= e; k += 2) {
            // Diagonal k is x - y. Coming from k + 1 adds a later command and keeps x; coming from
            // k - 1 drops an earlier one and moves x on. The further reach wins, and round 0
            // starts at x = 0 from the zeroed array.
            int x = (k == -e || (k != e && v[size_t(off + k - 1)] < v[size_t(off + k + 1)])) ? v[size_t(off + k + 1)]
                                                                                           : v[size_t(off + k - 1)] + 1;
            int y = x - k;
            while (x < an && y < bn && same(a0 + x, b0 + y)) ++x, ++y;
            v[size_t(off + k)] = x;
            if (x >= an && y >= bn) {
                found = e;
                break;
            }
        }
    }
    if (found < 0) return std::nullopt;
    // Back from the end: each round's diagonal run is a stretch of matches.
    int x = an, y = bn;
    for (int e = found; e > 0; --e) {
        const std::vector<int>& pv = trace[size_t(e)];
        const int k = x - y;
        // Must make the same choice as the forward search, ties included, or the walk leaves the
        // path that was found.
        const bool down = k == -e || (k != e && pv[size_t(off + k - 1)] < pv[size_t(off + k + 1)]);
        const int pk = down ? k + 1 : k - 1;
        const int px = pv[size_t(off + pk)], py = px - pk;
        const int sx = down ? px : px + 1, sy = down ? py + 1 : py;  // after the edit step
        while (x > sx && y > sy) --x, --y, match(a0 + x, b0 + y);
        // Moves to where the previous round ended. Round 0 has no edit step, so what remains after
        // the loop is a plain run of matches.
        x = px, y = py;
    }
    while (x > 0 && y > 0) --x, --y, match(a0 + x, b0 + y);
    return d;
}

}  // namespace lk
