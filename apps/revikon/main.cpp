// The program Revikon: prepares the data folder and runs MAIN, with Qt on the process's main thread.

#include <QApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "apps/revikon/launcher.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

namespace {

bool hasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    rvapp::Options options;
    if (!rvapp::parseOptions(argc, argv, options)) return 2;
    if (int rc = rvapp::prepare(options)) return rc;
    if (!hasDisplay()) {
        std::fprintf(stderr, "revikon: no display (DISPLAY or WAYLAND_DISPLAY) to show the windows on\n");
        return 1;
    }
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    const int mainThread = rvapp::startMain(
        [&app](int code) { QMetaObject::invokeMethod(&app, [&app, code] { app.exit(code); }, Qt::QueuedConnection); });
    const int rc = app.exec();
    // MAIN has said it ended: what it still shows is closed (on this thread) and its tables let go
    // before the process ends.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rv::ui::threadRunning(mainThread) && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rv::ui::joinEndedThreads();
    rv::ui::setBackend(nullptr);
    return rc;
}
