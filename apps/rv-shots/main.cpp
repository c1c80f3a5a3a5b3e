// rv-shots: a PNG of every window of Revikon, on Qt's offscreen platform at 1366 × 768.
//
//   rv-shots [--out <folder>] [PROCEDURE ...]
//
// Without procedures every procedure registered by name that opens a window is shot, with the
// login window (LOGGWIN.png) and the frame (MAIN.png). The demo office is made afresh in a
// temporary folder; the pictures go to <folder>/<PROCEDURE>.png (build/shots by default). The exit
// code is 1 when a window could not be shot, came out blank, or is larger than the screen.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/rv-shots/shots.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

int main(int argc, char** argv) {
    rvshots::Options options;
    options.pictures = "build/shots";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            options.pictures = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: rv-shots [--out <folder>] [PROCEDURE ...]\n");
            return 2;
        } else {
            options.all = false;
            options.procedures.emplace_back(argv[i]);
        }
    }
    options.pictures = std::filesystem::absolute(options.pictures).string();
    std::string work = (std::filesystem::temp_directory_path() / "rv-shots-XXXXXX").string();
    if (!mkdtemp(work.data())) {
        std::perror("rv-shots: temporary folder");
        return 1;
    }
    options.work = work;
    rvshots::useOffscreenScreen(work);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    const std::vector<rvshots::Shot> shots = rvshots::takeShots(backend, options);

    int faults = 0;
    for (const rvshots::Shot& s : shots) {
        std::string fault = s.problem;
        if (fault.empty() && s.blank) fault = "blank";
        if (fault.empty() && (s.width > rvshots::kScreenWidth || s.height > rvshots::kScreenHeight)) fault = "larger than the screen";
        if (!fault.empty()) ++faults;
        std::printf("%-22s %5d x %-5d %-32s %s\n", s.name.c_str(), s.width, s.height, s.title.c_str(),
                    fault.empty() ? s.file.c_str() : ("** " + fault).c_str());
        for (const std::string& m : s.messages) std::printf("%-22s   message: %s\n", "", m.c_str());
    }
    std::printf("%zu windows, %d with faults; pictures in %s\n", shots.size(), faults, options.pictures.c_str());
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    // Procedure threads still open after a fault must not keep the process: end it here.
    std::_Exit(faults == 0 ? 0 : 1);
}
