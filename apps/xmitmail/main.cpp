// The outgoing-mail program xmitmail. It takes no command line: the mailbox and the compose
// window start it in the data folder after handing the start over ([Xmitmail] of RVBruker.ini
// and its row in the database), and wait for it to end.

#include <cstdio>

#include "apps/start/program_start.h"
#include "mail/programs/xmitmail.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: xmitmail (started by Revikon's mailbox and compose window)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    return rvprogram::runWithQt(argc, argv, "xmitmail", rvmail::XMITMAIL);
}
