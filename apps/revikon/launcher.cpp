#include "apps/revikon/launcher.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "budget/register.h"
#include "core/customers/register.h"
#include "core/employees/register.h"
#include "core/assignments/register.h"
#include "core/auxiliaries/register.h"
#include "core/documents/register.h"
#include "core/frame/demo_office.h"
#include "core/objects/register.h"
#include "core/templates/register.h"
#include "core/frame/frame.h"
#include "core/frame/register.h"
#include "core/frame/settings/register.h"
#include "core/frame/staff/register.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/register.h"
#include "mail/client/register.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/odbc.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvapp {

using namespace rvdb;

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) o.dataFolder = argv[++i];
        else if (std::strcmp(argv[i], "--demo") == 0) o.demo = true;
        else {
            std::fprintf(stderr, "usage: revikon [--data <folder>] [--demo]\n");
            return false;
        }
    }
    return true;
}

int prepare(const Options& o) {
    if (!o.dataFolder.empty()) {
        if (o.demo) rv::makeFolder(o.dataFolder, rv::kOfficeFolderMode);
        if (chdir(rv::nativePath(o.dataFolder).c_str()) != 0) {
            std::fprintf(stderr, "revikon: cannot use the data folder %s: %s\n", o.dataFolder.c_str(), std::strerror(errno));
            return 1;
        }
    }
    if (o.demo) {
        const bool made = rvframe::makeDemoOffice();
        std::printf("Demokontoret %s %s. Brukere:\n", made ? "er laget i" : "i", rv::workingFolder().c_str());
        for (const auto& u : rvframe::demoUsers())
            std::printf("  %ld  %-16s passord %-8s (nivå %d)\n", u.number, u.name.c_str(), u.password.c_str(), u.level);
        std::fflush(stdout);
    }
    const std::string ini = rv::joinPath(rv::workingFolder(), "RVSYSTEM.INI");
    GLO.SystemINI = ini;
    GLO.UseSQL = rvlookup::keyOn(rvlookup::syskey::Default_UseSQL) ? 1 : 0;
    GLO.Use_DBO = rvlookup::keyOn(rvlookup::syskey::DBO_Use_DBO) ? 1 : 0;
    if (GLO.UseSQL == 1) GLO.DS_SQL = rvlookup::keyValue(rvlookup::syskey::Default_DS_SQL);
    const std::string driver = rvlookup::keyValue(rvlookup::syskey::Default_Driver_SQL);
    rv::storage::setSqlServerDriver(driver.find_first_not_of(' ') == std::string::npos
                                        ? std::string(rvlookup::syskey::Default_Driver_SQL.readerDef)
                                        : driver);
    registerProcedures();
    return 0;
}

// One line per library of the program, each registering its own procedures.
void registerProcedures() {
    rvlookup::registerProcedures();
    rvframe::registerProcedures();
    rvframe::settings::registerProcedures();
    rvframe::staff::registerProcedures();
    rvcustomers::registerProcedures();
    rvemployees::registerProcedures();
    rvassignments::registerProcedures();
    rvauxiliaries::registerProcedures();
    rvobjects::registerProcedures();
    rvdocuments::registerProcedures();
    rvbudget::registerProcedures();
    rvtemplates::registerProcedures();
    rvmail::registerProcedures();
}

namespace {
std::function<void(int)> whenEnded;
void haltProgram(int code, const std::string&) {
    if (whenEnded) whenEnded(code);
    throw rv::ui::Halted{code, {}};
}
}  // namespace

int startMain(std::function<void(int)> ended) {
    whenEnded = std::move(ended);
    rv::ui::setHaltHandler(haltProgram);
    return rv::ui::startThread([] {
        if (GLO.UseSQL == 1 && GLO.DS_SQL.blank()) {
            rv::ui::message("No SQL Data Source", "WARNING", rv::ui::Icon::Stop);
            rv::ui::halt(1);
        }
        rvframe::MAIN();
        if (whenEnded) whenEnded(0);
    }, "MAIN");
}

}  // namespace rvapp
