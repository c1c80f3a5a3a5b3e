// The mail sender mapipost of an office without the extended mail. It takes no command line: a
// register's mail starts it in the data folder after handing the mail over ([Mail] of
// RVBruker.ini: Folder "Outbox", Document, OPP, DM_OBJ, and the start's token).

#include <cstdio>

#include "apps/start/program_start.h"
#include "mail/programs/mapi/mapi.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: mapipost (started by a register's e-mail in Revikon)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvmapi::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "mapipost", rvmapi::MAPIPOSTMAIN);
}
