// The balance import program BALIMPORT (exchange/imports/balimport.h): no command line; its
// settings are BALIMPORT.ini of the workstation's settings folder. With [Parametre] Mode 1 it runs
// unattended, without a display: the import, the log as a PDF in the data folder, and an exit code
// that tells success (0) from failure (1).

#include <cstdio>
#include <cstdlib>

#include "apps/start/program_start.h"
#include "exchange/frame.h"
#include "exchange/imports/balimport.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: balimport (settings in BALIMPORT.ini [Parametre])\n");
        return 2;
    }
    rvprogram::readSystemSettings();
    rvexchange::registerProcedures();
    const rvexchange::ConcordeSettings settings = rvexchange::readConcordeSettings();
    if (settings.mode != 1)
        return rvprogram::runWithQt(argc, argv, "balimport", rvexchange::CONCORDE_IMPORTVINDU, rvprogram::SqlRule::None);
    // Nothing is shown: Qt draws the report offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int code = 1;
    const int rc = rvprogram::runWithQt(argc, argv, "balimport", [&] { code = rvexchange::concordeUnattended(settings); },
                                        rvprogram::SqlRule::None);
    return rc != 0 ? rc : code;
}
