// The transfer program RVTM: one job a run, named by action= on its command line, for the user
// whose start the frame (or RV-FAKT) handed over in [Rvtm] of RVBruker.ini.

#include <string>
#include <vector>

#include "apps/start/program_start.h"
#include "core/frame/staff/staff.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "transfer/program.h"
#include "transfer/register.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    rvtm::setArguments(std::move(args));
    rvprogram::readSystemSettings();
    rvtm::registerProcedures();
    rv::registerProcedure("CALENDAR", [] { rvdb::GLO.RetVal = rvframe::CALENDAR(rvdb::GLO.RetVal); });
    return rvprogram::runWithQt(argc, argv, "rvtm", rvtm::startProgram);
}
