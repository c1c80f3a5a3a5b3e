// The invoicing program RV-FAKT. It takes no command line: the frame starts it in the data folder
// after handing the start over ([Fakt] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "invoicing/register.h"
#include "invoicing/start/start.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rv-fakt (started by Revikon's menu item Fakturering)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvfakt::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rv-fakt", rvfakt::startProgram);
}
