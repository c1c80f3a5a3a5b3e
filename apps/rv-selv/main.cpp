// The tax-return program RV-SELV. It takes no command line: the frame's item starts it in the data
// folder after handing the start over ([RvSelv] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "taxreturn/register.h"
#include "taxreturn/taxreturn.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rv-selv (started by Revikon's menu item Adm. selvangivelse)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvselv::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rv-selv", rvselv::startProgram);
}
