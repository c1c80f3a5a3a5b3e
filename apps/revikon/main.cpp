// The program Revikon: prepares the data folder and runs MAIN, with Qt on the process's main thread.

#include "apps/revikon/launcher.h"
#include "apps/start/program_start.h"
#include "core/frame/frame.h"

int main(int argc, char** argv) {
    rvapp::Options options;
    if (!rvapp::parseOptions(argc, argv, options)) return 2;
    if (int rc = rvapp::prepare(options)) return rc;
    return rvprogram::runWithQt(argc, argv, "revikon", rvframe::MAIN);
}
