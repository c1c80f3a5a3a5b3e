// The second report program RAPP. It takes no command line: the frame's item starts it in the data
// folder after handing the start over ([Rapp] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "reports/rapp/program.h"
#include "reports/rapp/register.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rapp (started by Revikon's menu)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rapp::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rapp", rapp::startProgram);
}
