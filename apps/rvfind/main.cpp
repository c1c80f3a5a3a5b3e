// The search program RVFIND. It takes no command line: the frame's item and the assignment form's
// "Fritekstsøk" start it in the data folder after handing the start over ([RvFind] of RVBruker.ini
// and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "docsearch/find/program.h"
#include "docsearch/find/register.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rvfind (started by Revikon's menu or an assignment's Fritekstsøk)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvfind::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rvfind", rvfind::startProgram);
}
