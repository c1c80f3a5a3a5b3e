// KOPIER and CLONERX (exchange/ulvaro/ulvaro.h), one source built twice (ULVARO_CLONERX): no
// command line; the settings are KOPIER.INI [kopierfra] of the workstation's settings folder. With
// Autostart "Ja" the program runs once, unattended and without a display, and ends with an exit
// code that tells success (0) from failure (1); otherwise its window waits for the daily start
// time or "Begynn".

#include <cstdio>
#include <cstdlib>

#include "apps/start/program_start.h"
#include "exchange/frame.h"
#include "exchange/ulvaro/ulvaro.h"

#ifdef ULVARO_CLONERX
constexpr rvexchange::Variant kVariant = rvexchange::Variant::Clonerx;
#else
constexpr rvexchange::Variant kVariant = rvexchange::Variant::Kopier;
#endif

int main(int argc, char** argv) {
    const rvexchange::UlvaroDecl& decl = rvexchange::ulvaroDecl(kVariant);
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s (settings in KOPIER.INI [kopierfra])\n", decl.program);
        return 2;
    }
    rvprogram::readSystemSettings();
    rvexchange::registerProcedures();
    if (!rvexchange::readUlvaroSettings().autostart())
        return rvprogram::runWithQt(argc, argv, decl.program, [&] { rvexchange::OVERFOR(decl); }, rvprogram::SqlRule::None);
    // Nothing is shown: Qt draws the report offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int code = 1;
    const int rc = rvprogram::runWithQt(argc, argv, decl.program, [&] { code = rvexchange::ulvaroUnattended(decl); },
                                        rvprogram::SqlRule::None);
    return rc != 0 ? rc : code;
}
