// The outgoing-mail program xmitmail. The mailbox and the compose window start it in the data
// folder after handing the start over ([Xmitmail] of RVBruker.ini and its row in the database), and
// wait for it to end. Its command line takes only the network trace's switches (net_trace.h).

#include <cstdio>

#include "apps/start/program_start.h"
#include "mail/programs/net_trace.h"
#include "mail/programs/xmitmail.h"

int main(int argc, char** argv) {
    if (!rvmail::readNetSwitches(argc, argv)) {
        std::fprintf(stderr, "usage: xmitmail [/netall | /neterrors | /nettalklog | /nettalklogerrors | /netnolog] (started by Revikon's mailbox and compose window)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    return rvprogram::runWithQt(argc, argv, "xmitmail", rvmail::XMITMAIL);
}
