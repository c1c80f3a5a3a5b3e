#pragma once
// The main() of the four exchange programs (RVEASY, RVUNI, RVSCENARIO, RVVISMA): no command line;
// the frame or RV-FAKT starts them in the data folder after handing the start over.

#include <cstdio>

#include "apps/start/program_start.h"
#include "exchange/frame.h"

namespace rvexchange {

inline int exchangeMain(int argc, char** argv, Program program, const char* name, rvprogram::SqlRule sql) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s (started by Revikon or RV-FAKT)\n", name);
        return 2;
    }
    rvprogram::readSystemSettings();
    registerProcedures();
    return rvprogram::runWithQt(argc, argv, name, [program] { startProgram(program); }, sql);
}

}  // namespace rvexchange
