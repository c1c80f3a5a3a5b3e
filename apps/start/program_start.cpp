#include "apps/start/program_start.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "apps/start/ui_log.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/pgengine.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/qt/qt_backend.h"
#include "runtime/ui/threads.h"

namespace rvprogram {

using namespace rvdb;

int enterDataFolder(const std::string& given, bool make, const char* program) {
    std::string folder = given;
    if (const char* office = std::getenv("REVIKON_DATA"); folder.empty() && office) folder = office;
    if (folder.empty()) return 0;
    if (make) rv::makeFolder(folder, rv::kOfficeFolderMode);
    if (chdir(rv::nativePath(folder).c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot use the data folder %s: %s\n", program, folder.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

void readSystemSettings() {
    // The database password of RVSYSTEM.INI is sealed as the other stored secrets are.
    rv::storage::setSecretOpener([](std::string_view sealed) { return rvint::openSecret(sealed); });
    GLO.SystemINI = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    GLO.UseSQL = rvlookup::keyOn(rvlookup::syskey::Default_UseSQL) ? 1 : 0;
    GLO.Use_DBO = rvlookup::keyOn(rvlookup::syskey::DBO_Use_DBO) ? 1 : 0;
    if (GLO.UseSQL == 1) GLO.DS_SQL = rvlookup::sqlSourceText();  // its password opened
    const std::string driver = rvlookup::keyValue(rvlookup::syskey::Default_Driver_SQL);
    rv::storage::setSqlServerDriver(driver.find_first_not_of(' ') == std::string::npos
                                        ? std::string(rvlookup::syskey::Default_Driver_SQL.readerDef)
                                        : driver);
}

namespace {
std::function<void(int)> whenEnded;
void haltProgram(int code, const std::string&) {
    if (whenEnded) whenEnded(code);
    throw rv::ui::Halted{code, {}};
}

// The system user this program runs as, for the holders named to a refused maintenance job.
std::string systemUser() {
    if (const char* u = std::getenv("USER"); u && *u) return u;
    if (const passwd* p = ::getpwuid(::getuid())) return p->pw_name;
    return std::to_string(::getuid());
}

bool hasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}
}  // namespace

int startMain(std::function<void()> body, const char* name, std::function<void(int)> ended, SqlRule sql) {
    whenEnded = std::move(ended);
    rv::ui::setHaltHandler(haltProgram);
    return rv::ui::startThread([body = std::move(body), sql] {
        if (sql != SqlRule::None && GLO.UseSQL == 1 && GLO.DS_SQL.blank()) {
            rv::ui::message("No SQL Data Source", "WARNING", sql == SqlRule::Halt ? rv::ui::Icon::Stop : rv::ui::Icon::Exclamation);
            if (sql == SqlRule::Halt) rv::ui::halt(1);
        }
        // An office on a PostgreSQL server that is down or refuses the login: told with the
        // server's reason before anything else, and the program ends.
        if (rv::storage::connectServer(rv::workingFolder()) != 0) {
            rv::ui::message(rv::fileErrorText().empty() ? rv::errorText() : rv::fileErrorText(), "Database", rv::ui::Icon::Stop);
            rv::ui::halt(1);
        }
        // What a write of files and rows left half done when its program was killed is carried
        // out before anything else can read or write those files (exportunit.h).
        std::vector<rv::storage::LostWrite> lost;
        (void)rv::storage::finishPendingWrites(rv::workingFolder(), {}, &lost);
        if (!lost.empty()) rv::ui::message(rv::storage::lostWritesText(lost), "Revikon", rv::ui::Icon::Exclamation);
        // Every program holds the office's maintenance lease shared while it runs, so that a repair
        // or bulk job (ADMIN, dataconv3) has the data folder to itself or does not start; none
        // starts while such a job runs.
        if (rv::storage::takeMaintenanceShared(rv::workingFolder(), program_invocation_short_name, systemUser()) == rv::err::RecordHeld) {
            rv::ui::message("Systemet er opptatt av en vedlikeholdsjobb. Prøv igjen når den er ferdig.", "Revikon", rv::ui::Icon::Stop);
            rv::ui::halt(1);
        }
        body();
        if (whenEnded) whenEnded(0);
    }, name);
}

int runWithQt(int argc, char** argv, const char* program, std::function<void()> body, SqlRule sql) {
    if (!hasDisplay()) {
        std::fprintf(stderr, "%s: no display (DISPLAY or WAYLAND_DISPLAY) to show the windows on\n", program);
        return 1;
    }
    QApplication app(argc, argv);
    rv::ui::QtBackend backend;
    backend.setProgramIcon(program);
    const std::unique_ptr<UiLog> log = UiLog::fromEnvironment(backend);
    rv::ui::setBackend(log ? static_cast<rv::ui::Backend*>(log.get()) : &backend);
    const int mainThread = startMain(
        std::move(body), "MAIN", [&app](int code) { QMetaObject::invokeMethod(&app, [&app, code] { app.exit(code); }, Qt::QueuedConnection); },
        sql);
    const int rc = app.exec();
    // The body has said it ended: what it still shows is closed (on this thread) and its tables let
    // go before the process ends.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rv::ui::threadRunning(mainThread) && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rv::ui::joinEndedThreads();
    rv::ui::setBackend(nullptr);
    return rc;
}

}  // namespace rvprogram
