// The hint's step: which step of a walkthrough page the player is at, and
// the page's address at that step's anchor.
#include "app/walk_steps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lk::walk {
namespace {

TEST(WalkSteps, TheNextStepIsTheFirstNotDoneInThePagesOrder) {
    // A flag, an item, two flags and an item: done only when all of it holds.
    const std::vector<PageStep> steps = {{{1}, {}}, {{}, {2}}, {{3, 4}, {5}}};
    struct Case {
        std::set<int> flags, taken;
        int next;
        const char* what;
    };
    const Case cases[] = {
        {{}, {}, 1, "nothing done"},
        {{1}, {}, 2, "the first step done"},
        {{}, {2}, 1, "a later step done first: the earlier is still next"},
        {{1, 3, 4}, {2}, 3, "all but an item of the last step"},
        {{1, 3}, {2, 5}, 3, "all but a flag of the last step"},
        {{1, 3, 4}, {2, 5}, 0, "every step done"},
        {{2, 5}, {1}, 1, "flag and item numbers are not confused"},
    };
    for (const Case& c : cases) {
        const int next = nextStep(
            steps, [&](int f) { return c.flags.count(f) > 0; }, [&](int i) { return c.taken.count(i) > 0; });
        EXPECT_EQ(next, c.next) << c.what;
    }
    EXPECT_EQ(nextStep({}, [](int) { return false; }, [](int) { return false; }), 0) << "no steps";
}

TEST(WalkSteps, APagesAddressCarriesTheStepsAnchor) {
    struct Case {
        std::string page;
        int step;
        std::string opened;
    };
    const Case cases[] = {
        {"assets/walkthrough/level1.html", 3, "assets/walkthrough/level1.html#step-3"},
        {"file:///game/assets/walkthrough/level2.html", 12, "file:///game/assets/walkthrough/level2.html#step-12"},
        {"https://maker.example.com/level3.html?v=2", 1, "https://maker.example.com/level3.html?v=2#step-1"},
        {"assets/walkthrough/level1.html", 0, "assets/walkthrough/level1.html"},  // all done: the top
        {"https://video.example.com/watch?v=1", 4, "https://video.example.com/watch?v=1"},  // not a page
        {"http://localhost:8080/?v=2#t", 4, "http://localhost:8080/?v=2#t"},  // a fragment of its own
        {"https://x.example.com/a.html#top", 2, "https://x.example.com/a.html#top"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepAddress(c.page, c.step), c.opened) << c.page << " at " << c.step;
        EXPECT_EQ(withoutStepAnchor(stepAddress(c.page, c.step)), c.page) << c.page;
    }
    // Only a step's anchor comes off.
    for (const char* kept : {"a.html#top", "a.html#step-", "a.html#step-03", "a.html#step-3x", "a.html#step--1",
                             "a.html#step-12345"})
        EXPECT_EQ(withoutStepAnchor(kept), kept);
}

}  // namespace
}  // namespace lk::walk
