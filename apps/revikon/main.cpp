// The launcher of Revikon: takes the data folder (option --data, else the working folder), makes it
// the working folder and points the system INI at RVSYSTEM.INI there.
//
// Until the application frame exists it shows what the layers give: a window (Qt, when there is a
// display) with the data folder, today's date and the clock in the system's pictures, and the SQL
// setting of the system INI; without a display the same lines go to standard output.

#include <unistd.h>

#include <QApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: revikon [--data <folder>]\n");
    return 2;
}

struct Facts {
    std::string folder, date, sql;
};

Facts facts() {
    const std::string systemIni = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    const bool useSql = rv::getIni("Default", "UseSQL", "0", systemIni) == "1";
    return {rv::workingFolder(), rv::format(rv::today(), "@d17") + "  " + rv::format(rv::clockNow(), "@T4"),
            useSql ? rv::getIni("Default", "DS_SQL", "", systemIni) : "nei"};
}

bool hasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

void demoWindow() {
    Facts f = facts();
    rv::ui::Window w("Revikon");
    w.prompt("Datamappe:");
    w.entry(f.folder, "@s60").setReadOnly();
    w.prompt("Dato:");
    w.entry(f.date, "@s20").setReadOnly();
    w.prompt("SQL:");
    w.entry(f.sql, "@s40").setReadOnly();
    auto& close = w.button("&Lukk").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(close)) break;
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
    if (!hasDisplay()) {
        Facts f = facts();
        std::printf("Revikon\nDatamappe: %s\nDato:      %s\nSQL:       %s\n", f.folder.c_str(), f.date.c_str(), f.sql.c_str());
        return 0;
    }
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    rv::ui::setBackend(&backend);
    rv::ui::startThread([&app] {
        demoWindow();
        QMetaObject::invokeMethod(&app, [&app] { app.quit(); }, Qt::QueuedConnection);
    });
    int rc = app.exec();
    rv::ui::setBackend(nullptr);
    return rc;
}
