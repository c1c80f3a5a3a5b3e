// The launcher of Revikon: takes the data folder (option --data, else the working folder), makes it
// the working folder and points the system INI at RVSYSTEM.INI there.
//
// Until the application frame exists it shows what the runtime layer gives: today's date and the
// clock in the system's pictures, and the office settings the system INI holds.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: revikon [--data <folder>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) dataFolder = argv[++i];
        else return usage();
    }
    if (!dataFolder.empty() && chdir(rv::nativePath(dataFolder).c_str()) != 0) {
        std::fprintf(stderr, "revikon: cannot use the data folder %s: %s\n", dataFolder.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string systemIni = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    const bool useSql = rv::getIni("Default", "UseSQL", "0", systemIni) == "1";

    std::printf("Revikon\n");
    std::printf("Datamappe: %s\n", rv::workingFolder().c_str());
    std::printf("Dato:      %s  %s\n", rv::format(rv::today(), "@d17").c_str(), rv::format(rv::clockNow(), "@T4").c_str());
    std::printf("SQL:       %s\n", useSql ? rv::getIni("Default", "DS_SQL", "", systemIni).c_str() : "nei");
    return 0;
}
