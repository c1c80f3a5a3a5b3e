// The mail client rv-mail of an office without the extended mail. It takes no command line: the
// frame's item "E-post" starts it in the data folder after handing the start over ([Mail] of
// RVBruker.ini: Folder "Inbox" and the start's token).

#include <cstdio>

#include "apps/start/program_start.h"
#include "mail/programs/mapi/mapi.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rv-mail (started by Revikon's menu item E-post)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvmapi::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "rv-mail", rvmapi::MAPIMAIN);
}
