// The built rvfind as a real process: started by the frame's item -91 (the frame of this test
// process, its real launcher) and started by hand. The child shows its windows on the offscreen
// platform and logs them to REVIKON_UI_LOG, which also answers its message boxes.

#include "apps/revikon/tests/child_process.h"

namespace {

TEST(RvfindProcess, StartedByTheFramesItemItTakesItsHandOverAndOpens) {
    rvapp::testing::expectStartedByTheItem([](const QString& text) { return text == QStringLiteral("Fritekstsøk..."); }, "RvFind",
                                           {"Revikon Fritekstsøk", "Dokumentsøk"});
}

TEST(RvfindProcess, StartedByHandItShowsTheStartMessageAndEnds) {
    rvapp::testing::expectRefusedByHand("rvfind", "RvFind", "Revikon Fritekstsøk");
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
