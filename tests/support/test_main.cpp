// The unit tests' main: a clip asked for a label or frame it does not have
// fails the test that asked, in every build type. A test that means to look
// at such a miss installs its own reporter for that while.
#include <gtest/gtest.h>

#include "platform/runtime/timeline_miss.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    lk::setTimelineMissReporter([](const lk::TimelineMiss& miss) { ADD_FAILURE() << "timeline miss: " << miss.message(); });
    return RUN_ALL_TESTS();
}
