// Which commands two display lists share: unchanged runs, inserts, drops,
// moves, and commands that only look the same because their clip or glow
// group changed.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/display_diff.h"

namespace lk {
namespace {

// A list from letters: a-z a shape (one per letter), '[' a clip to a small
// box, '{' a clip to a big one, ']' its end, '(' a glow, ')' its end, '*'
// the glow's stronger twin.
struct Lists {
    ShapeData shapes[26];

    DisplayList make(const std::string& s) {
        DisplayList l;
        for (char c : s) {
            DrawCmd d;
            if (c >= 'a' && c <= 'z') {
                d.op = DrawCmd::Op::Shape;
                d.shape = &shapes[c - 'a'];
            } else if (c == '[' || c == '{') {
                d.op = DrawCmd::Op::PushClip;
                d.clipPath.addRect(0, 0, c == '[' ? 10 : 100, 10);
            } else if (c == ']') {
                d.op = DrawCmd::Op::PopClip;
            } else if (c == '(' || c == '*') {
                d.op = DrawCmd::Op::BeginGlow;
                d.glow.strength = c == '(' ? 2 : 3;
            } else if (c == ')') {
                d.op = DrawCmd::Op::EndGlow;
            }
            l.cmds.push_back(d);
        }
        return l;
    }
};

// One mark per command of each list: '=' kept, '-' gone (earlier list),
// '+' new (later list).
struct Case {
    const char* name;
    const char* before;
    const char* after;
    const char* beforeMarks;
    const char* afterMarks;
};

const Case kCases[] = {
    {"same", "abc", "abc", "===", "==="},
    {"one changed in the middle", "abcde", "abxde", "==-==", "==+=="},
    {"one added", "abcd", "abxcd", "====", "==+=="},
    {"one dropped", "abcd", "acd", "=-==", "==="},
    {"head and tail changed", "abcd", "xbcy", "-==-", "+==+"},
    {"moved to the front", "abcd", "dabc", "===-", "+==="},
    {"emptied", "abc", "", "---", ""},
    {"filled", "", "ab", "", "++"},
    {"a clip changed: all inside it is new", "x[ab]y", "x{ab}y", "=----=", "=++++="},
    {"a glow put around", "xaby", "x(ab)y", "=--=", "=++++="},
    {"a glow changed", "(ab)c", "*ab)c", "----=", "++++="},
    {"content of a glow changed", "(abc)", "(axc)", "==-==", "==+=="},
};

std::string marks(const std::vector<int>& match, char gone) {
    std::string s;
    for (int m : match) s += m < 0 ? gone : '=';
    return s;
}

TEST(DisplayDiff, MatchesWhatStayedInTheSameGroups) {
    Lists L;
    for (const Case& c : kCases) {
        // ')' closes both groups in the letters above; ']' too.
        std::string after = c.after;
        for (char& ch : after)
            if (ch == '}') ch = ']';
        const DisplayList a = L.make(c.before), b = L.make(after);
        const auto d = diffDisplayLists(a, groupContexts(a), b, groupContexts(b), 64);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(marks(d->beforeToAfter, '-'), c.beforeMarks) << c.name;
        EXPECT_EQ(marks(d->afterToBefore, '+'), c.afterMarks) << c.name;
        // Matches pair up both ways and keep their order.
        int last = -1;
        for (size_t i = 0; i < d->beforeToAfter.size(); ++i) {
            const int j = d->beforeToAfter[i];
            if (j < 0) continue;
            EXPECT_EQ(d->afterToBefore[size_t(j)], int(i)) << c.name;
            EXPECT_GT(j, last) << c.name;
            last = j;
        }
    }
}

TEST(DisplayDiff, GivesUpOnTooManyEditsOrAnotherStage) {
    Lists L;
    const DisplayList a = L.make("abcdefgh"), b = L.make("stuvwxyz");
    EXPECT_FALSE(diffDisplayLists(a, groupContexts(a), b, groupContexts(b), 4).has_value());
    EXPECT_TRUE(diffDisplayLists(a, groupContexts(a), b, groupContexts(b), 16).has_value());
    DisplayList c = a;
    c.background = Color{0xFF102030u};
    EXPECT_FALSE(diffDisplayLists(a, groupContexts(a), c, groupContexts(c), 64).has_value());
    c = a;
    c.width = 1024;
    EXPECT_FALSE(diffDisplayLists(a, groupContexts(a), c, groupContexts(c), 64).has_value());
}

}  // namespace
}  // namespace lk
