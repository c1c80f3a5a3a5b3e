// The built rvrap as a real process: started by the frame's item "Rapporter..." (the frame of this
// test process, its real launcher) and started by hand. The child shows its windows on the
// offscreen platform and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include "apps/revikon/tests/child_process.h"

namespace {

TEST(RvrapProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    rvapp::testing::expectStartedByTheItem([](const QString& text) { return text == QStringLiteral("Rapporter..."); }, "Rvrap",
                                           {"Rapporter Revikon"});
}

TEST(RvrapProcess, StartedByHandItShowsTheStartMessageAndEnds) {
    rvapp::testing::expectRefusedByHand("rvrap", "Rvrap", "Rapporter Revikon");
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
