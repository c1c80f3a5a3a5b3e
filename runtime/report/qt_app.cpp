#include "runtime/report/qt_app.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <mutex>

namespace rv::report {

bool ensureQtApplication() {
    static std::mutex m;
    std::lock_guard lock(m);
    if (QCoreApplication* app = QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(app) != nullptr;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "revikon";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: Qt keeps pointers to argc and argv.
    new QApplication(argc, argv);
    return true;
}

}  // namespace rv::report
