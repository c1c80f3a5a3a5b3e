// The conversion program dataconv3: started by hand in an old data folder (versions 2.4 and 2.5),
// it needs no login, reads no SQL settings and takes no hand-over. Without arguments it shows
// StartWin; `dataconv3 --restore <archive>` puts a backup the conversion made back.

#include <cstdio>
#include <string>

#include "apps/start/program_start.h"
#include "convert/run.h"
#include "convert/windows.h"
#include "runtime/base/paths.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--restore") {
        std::string why;
        if (rvconvert::restoreFolder(rv::workingFolder(), argv[2], why) != 0) {
            std::fprintf(stderr, "dataconv3: %s\n", why.c_str());
            return 1;
        }
        std::printf("Datamappen er lagt tilbake fra %s\n", argv[2]);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: dataconv3 (in the data folder), or dataconv3 --restore <backup25_....zip>\n");
        return 2;
    }
    rvconvert::registerProcedures();
    return rvprogram::runWithQt(argc, argv, "dataconv3", rvconvert::StartWin, rvprogram::SqlRule::None);
}
