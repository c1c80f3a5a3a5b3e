// The report program RVRAP. It takes no command line: the frame starts it in the data folder after
// handing the start over ([Rvrap] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/register.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rvrap (started by Revikon's menu item Rapporter)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvrap::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rvrap", rvrap::startProgram);
}
