/*
 * Collects the machine name, a description of the database, the working folder and the logged-in
 * user's number and name as text, then shows them in read-only entries on a tabbed window. Two
 * file-local helpers build the machine and database texts; OMWIN calls them before it creates the
 * window, so the values are those at opening. Its event loop then runs until OK is accepted.
 */
#include <unistd.h>

#include <climits>
#include <string>

#include "core/frame/frame.h"
#include "core/frame/session.h"
#include "rvdb/dictionary.h"
#include "runtime/base/paths.h"
#include "data/integrity/by_name.h"
#include "runtime/storage/database.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

std::string computerName() {
    // HOST_NAME_MAX does not count the terminating null, hence the extra byte; a failed call gives
    // an empty name.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name) == 0 ? std::string(name) : std::string();
}

// "MS SQL - Server: <server>  Database: <database>" from the data source's first two comma-separated
// parts; without SQL the tables live in the data folder's SQLite database, named with its file, or
// on the PostgreSQL server its RVSYSTEM.INI names.
std::string databaseLine() {
    if (GLO.UseSQL != 1) return rv::storage::describeDatabase(rv::workingFolder());
    const std::string source = GLO.DS_SQL.clip();
    const size_t first = source.find(',');
    // Without a comma `first` is npos, so the whole source becomes the server and the database
    // stays empty.
    const std::string server = source.substr(0, first);
    std::string database;
    if (first != std::string::npos) {
        const size_t second = source.find(',', first + 1);
        // For "SRV,Firma,x" the commas are at 3 and 9, so 9 - 3 - 1 = 5 characters from position 4
        // give "Firma"; without a second comma the rest is taken.
        database = source.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    return "MS SQL - Server: " + server + "  Database: " + database;
}

}  // namespace

void OMWIN() {
    // Declared before the window, these strings are destroyed after it.
    std::string machine = computerName(), database = databaseLine(), folder = rv::workingFolder();
    std::string number = LOGANS.clip(), name = GLAN.F.ANSATTNAVN.clip();
    rv::ui::Window w("Om Revikon");
    w.setSize(359, 169);
    auto& sheet = w.sheet();
    auto& about = sheet.tab("Om &Revikon");
    about.prompt("Revikon").setFont({"", 14, true, false});
    about.prompt("Versjon 3").setFont({"", 0, true, false});
    about.prompt("(11.05.06)");
    auto& system = sheet.tab("S&ystem info");
    system.prompt("Maskinnavn:");
    system.entry(machine, "@s40").setReadOnly();
    auto& ip = system.button("IP-adresser");
    system.prompt("Database:");
    system.entry(database, "@s80").setReadOnly();
    system.prompt("Gjeldende mappe:");
    system.entry(folder, "@s80").setReadOnly();
    auto& user = sheet.tab("&Bruker info");
    user.prompt("Brukernr.:");
    user.entry(number, "@s4").setReadOnly();
    user.prompt("Brukernavn:");
    user.entry(name, "@s40").setReadOnly();
    auto& ok = w.button("&OK").isDefault();
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) break;
        if (e.accepted(ip)) {
            rvint::callByName("IPLIST");
            w.display();
        }
    }
}

}  // namespace rvframe
