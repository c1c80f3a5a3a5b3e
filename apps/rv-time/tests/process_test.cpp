// The built rv-time as a real process: started by the frame's item "Timeregistrering" (the frame of
// this test process, its real launcher) and started by hand. The child shows its windows on the
// offscreen platform and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include "apps/revikon/tests/child_process.h"

namespace {

TEST(RvTimeProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    // The child's frame and its working window.
    rvapp::testing::expectStartedByTheItem([](const QString& text) { return text.startsWith(QStringLiteral("Timeregistrering")); },
                                           "Time", {"Revikon Time", "Time- og utleggsregistrering"});
}

// Started by hand, whatever the section holds: the start message, an exit code other than 0, and
// the hand-over file as it was.
TEST(RvTimeProcess, StartedByHandItShowsTheStartMessageAndEnds) {
    rvapp::testing::expectRefusedByHand("rv-time", "Time", "Revikon Time");
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
