// The incoming-mail program recvmail. The mailbox starts it in the data folder after handing the
// start over ([Recvmail] of RVBruker.ini and its row in the database), and waits for it to end; an
// outside agent starts it for an unattended fetch of the workstation's logged-in user. Its command
// line takes only the network trace's switches (net_trace.h).

#include <cstdio>

#include "apps/start/program_start.h"
#include "mail/programs/net_trace.h"
#include "mail/programs/outlook_receive.h"
#include "mail/programs/recvmail.h"

int main(int argc, char** argv) {
    if (!rvmail::readNetSwitches(argc, argv)) {
        std::fprintf(stderr, "usage: recvmail [/netall | /neterrors | /nettalklog | /nettalklogerrors | /netnolog] (started by Revikon's mailbox)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvmail::registerRecvmailProcedures();
    return rvprogram::runWithQt(argc, argv, "recvmail", rvmail::RECVMAIL);
}
