// The built rvtm as a real process: started by the frame's item -56 (the frame of this test
// process, its real launcher) it takes its hand-over and opens the customer export; started by
// hand it shows the start message and ends.

#include "apps/revikon/tests/child_process.h"

namespace {

TEST(RvtmProcess, StartedByTheFramesExportItemItTakesItsHandOverAndOpens) {
    // -52 (the import) and -56 (the export) are both "Kunder...": the export comes last.
    rvapp::testing::expectStartedByTheItem([](const QString& text) { return text == QStringLiteral("Kunder..."); }, "Rvtm",
                                           {"Revikon Vaxo", "Eksport Kunder"});
}

}  // namespace

int main(int argc, char** argv) { return rvapp::testing::runTests(argc, argv); }
