// rv-dbcopy: moves an office to a PostgreSQL server. It copies the data folder's SQLite database
// (revikon.db) into the empty PostgreSQL database that the folder's RVSYSTEM.INI names in its
// [Revikon Database] section, checks every table by row count and checksum, and commits only when
// all of them agree; the SQLite file stays as it was. From then on every program of the office
// works on the server.

#include <cstdio>
#include <string>

#include "apps/start/program_start.h"
#include "runtime/base/errors.h"
#include "runtime/storage/tablecopy.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: rv-dbcopy [data folder]\n");
        return 2;
    }
    if (int rc = rvprogram::enterDataFolder(argc == 2 ? argv[1] : "", false, "rv-dbcopy")) return rc;
    rvprogram::readSystemSettings();
    const int rc = rv::storage::moveToServer("", [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (rc != 0) {
        const std::string detail = rv::fileErrorText().empty() ? rv::errorText() : rv::fileErrorText();
        std::fprintf(stderr, "rv-dbcopy: %s (%d): %s\n", rv::errorFile().c_str(), rc, detail.c_str());
        return 1;
    }
    std::printf("The office is on the server now.\n");
    return 0;
}
