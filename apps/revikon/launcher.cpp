/*
 * Turns the command line into a data folder ready for MAIN. The order is parseOptions, then
 * prepare, then MAIN, which main() runs through runWithQt and the tests run through startMain.
 * Options carries the parsed values from the first step to the second.
 */
#include "apps/revikon/launcher.h"

#include <cstdio>
#include <cstring>

#include "apps/start/program_start.h"
#include "budget/register.h"
#include "core/customers/register.h"
#include "core/employees/register.h"
#include "core/assignments/register.h"
#include "core/auxiliaries/register.h"
#include "core/documents/register.h"
#include "core/frame/demo_office.h"
#include "core/objects/register.h"
#include "core/templates/register.h"
#include "core/tasks/register.h"
#include "core/todolist/register.h"
#include "core/frame/frame.h"
#include "core/frame/register.h"
#include "core/frame/settings/register.h"
#include "core/frame/staff/register.h"
#include "core/lookups/register.h"
#include "journal/register.h"
#include "docsearch/folders/folders.h"
#include "items/items.h"
#include "mail/client/register.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"

namespace rvapp {

using namespace rvdb;

// On false, `o` may already hold the options read before the bad one, so the caller must stop, as
// main() does with exit code 2.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        // The index moves past the folder, so it is not read as an option. A final "--data" with
        // nothing after it fails the i + 1 < argc test and ends in the usage text.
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
    // A non-zero code ends the start before anything is made, read or registered.
    if (int rc = rvprogram::enterDataFolder(o.dataFolder, o.demo, "revikon")) return rc;
    if (o.demo) {
        const bool made = rvframe::makeDemoOffice();
        std::printf("Demokontoret %s %s. Brukere:\n", made ? "er laget i" : "i", rv::workingFolder().c_str());
        for (const auto& u : rvframe::demoUsers())
            std::printf("  %ld  %-16s passord %-8s (nivå %d)\n", u.number, u.name.c_str(), u.password.c_str(), u.level);
        // Redirected output is block-buffered, so without the flush the user list could stay
        // unseen while the program runs.
        std::fflush(stdout);
    }
    rvprogram::readSystemSettings();
    registerProcedures();
    return 0;
}

// One line per library of the program, each registering its own procedures.
void registerProcedures() {
    // A library missing from this list still builds, but rv::findProcedure will not find its
    // procedures.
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
    rvtasks::registerProcedures();
    rvtodolist::registerProcedures();
    rvmail::registerProcedures();
    rvjournal::registerProcedures();
    rvitems::registerProcedures();
    rvfolders::registerProcedures();
}

// `ended` runs on another thread, so what it captures must outlive that thread and be safe to
// share; the tests store the code in an atomic.
int startMain(std::function<void(int)> ended) { return rvprogram::startMain(rvframe::MAIN, "MAIN", std::move(ended)); }

}  // namespace rvapp
