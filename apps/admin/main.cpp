// The administration program ADMIN. Started by hand by an administrator in the data folder (or in
// the one $REVIKON_DATA names, as from the desktop's menu); it takes no command line and asks for
// a login of its own.

#include <cstdio>

#include "admin/admin.h"
#include "apps/start/program_start.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: admin (in the data folder)\n");
        return 2;
    }
    if (int rc = rvprogram::enterDataFolder("", false, "admin")) return rc;
    rvprogram::readSystemSettings();
    rvadmin::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "admin", rvadmin::startProgram, rvprogram::SqlRule::Warn);
}
