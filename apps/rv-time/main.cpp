// The time registration program RV-TIME. It takes no command line: the frame starts it in the data
// folder after handing the start over ([Time] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/rv-time/program.h"
#include "apps/start/program_start.h"
#include "time/start.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rv-time (started by Revikon's menu item Timeregistrering)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvtimeapp::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rv-time", rvtime::startProgram);
}
