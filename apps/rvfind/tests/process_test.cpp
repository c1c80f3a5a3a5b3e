// The built rapp as a real process: started by the frame's item (the frame of this test process,
// its real launcher) and started by hand. The child shows its windows on the offscreen platform
// and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include "apps/revikon/tests/child_process.h"

namespace {

TEST(RappProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    rvapp::testing::expectStartedByTheItem([](const QString& text) { return text == QStringLiteral("Rapporter 2..."); }, "Rapp",
                                           {"Rapporter 2", "Rapporter"});
}

TEST(RappProcess, StartedByHandItShowsTheStartMessageAndEnds) {
    rvapp::testing::expectRefusedByHand("rapp", "Rapp", "Rapporter 2");
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
