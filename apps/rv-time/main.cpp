// The time registration program RV-TIME. It takes no command line: the frame starts it in the data
// folder after handing the start over ([Time] of RVBruker.ini and its row in the database).

#include <cstdio>

#include "apps/start/program_start.h"
#include "core/frame/staff/staff.h"
#include "runtime/base/procedures.h"
#include "time/register.h"
#include "time/start.h"
#include "time/values.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: rv-time (started by Revikon's menu item Timeregistrering)\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvtime::registerProcedures();
    // The working window's calendar, over its date.
    rv::registerProcedure("CALENDAR", [] { rvtime::TIME.GLO_DATO = rvframe::CALENDAR(rvtime::TIME.GLO_DATO); });
    return rvprogram::runWithQt(argc, argv, "rv-time", rvtime::startProgram);
}
