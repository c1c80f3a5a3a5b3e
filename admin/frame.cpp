// ADMIN's start, its frame with menu, toolbar and status bar, the about box, the firm record's
// loader and the SQL Server settings.

#include <string>
#include <vector>

#include "admin/admin.h"
#include "core/frame/session.h"
#include "core/lookups/frame_look.h"
#include "core/lookups/ini_keys.h"
#include "data/access/layer.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/menu_table.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvadmin {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::StandardAction;

// One object is built on the first call and shared by the whole program. startProgram fills the
// language and the company register's path before Main reads them; the firm record and its terms
// stay as constructed until Get_Opplysn has run, so a window that shows a term, as Omregn_frm
// does, must call that first.
Values& values() {
    static Values v;
    return v;
}

// An empty answer covers two cases, no setting and a setting whose table is not in the working
// folder. Callers need only test for empty.
std::string companyRegisterFile() {
    const std::string setting = rv::clipped(rvlookup::keyValue(rvlookup::syskey::Default_CCN_File));
    if (setting.empty()) return {};
    const std::string path = rv::joinPath(rv::workingFolder(), setting);
    return rv::storage::tableExists(path) ? path : std::string();
}

// The order matters: the access layer is up before the login, the rights are tested before any
// value is read, and Main returns only when the frame is closed, after which the layer is taken
// down.
void startProgram() {
    rvaccess::AccessLayerInit(rvaccess::Program::Admin);
    rvframe::loginWithoutSession();
    // The program changes every password, right and counter: the system menu's rule, at level 2.
    if (rvframe::LOGNIVA != 2 || rvframe::TILGSYST != 1) {
        rv::ui::message(std::string(kNoAccessText), "MELDING", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    Values& v = values();
    // "NOR" stands in when the system INI has no language.
    v.language = rv::clipped(rv::getIni("Default", "Language", "NOR", GLO.SystemINI.str()));
    v.companyFile = companyRegisterFile();
    GLO.CCN_Filename = v.companyFile;
    rvint::callByName("Main");
    rvaccess::AccessLayerKill();
}

namespace {

// A row acts in one of four ways: it runs `target`, carries a standard action, opens a submenu, or
// is recognised by its id in Main. `parent` holds the id of the row it hangs under, 0 for the menu
// bar.
struct MenuRow {
    int id;
    int parent;
    const char* text;
    const char* message = "";
    const char* target = nullptr;  // run by name on the frame's thread
    StandardAction standard = StandardAction::None;
    bool submenu = false;
    const char* icon = "";
};

// These ids are named because code refers to them. Toolbar is no row itself, only the parent that
// puts a row on the toolbar.
enum : int { Toolbar = -100, Companies = -3, PrintSetup = -30, Exit = -32 };

// The list is static because Main's menu goes on pointing at its rows after it is built.
const std::vector<MenuRow>& mainMenu() {
    constexpr StandardAction None = StandardAction::None;
    // Separators share id 0, so that id can't identify a row. A target must match a registered
    // procedure name letter for letter; a misspelt one shows only when the row is chosen.
    static const std::vector<MenuRow> rows{
        {-1, 0, "&Fil", "", nullptr, None, true},
        {-2, -1, "Systemopplysninger pr. bruker...", "", "TBLAnsatte"},
        {Companies, -1, "&Flerfirmaopplysninger...", "", "CCNWin"},
        {0, -1, "-"},
        {-4, -1, "Endre &personal/ansatt", "", nullptr, None, true},
        {-5, -4, "&Masseendring personal...", "", "MassUpdateANSWin"},
        {-6, -1, "Endre &timer", "", nullptr, None, true},
        {-7, -6, "Beregning ny timesats (endre pris/kostpris)...", "", "Omregn_frm"},
        {-8, -6, "Avstemming aktiviteter/aktivitetsområder...", "", "aktivitetsavstemming"},
        {-9, -1, "Endre &faktura", "", nullptr, None, true},
        {-10, -9, "Endre mva på faktura...", "", "FaktMvaWin"},
        {0, -1, "-"},
        {-11, -1, "&Import", "", nullptr, None, true},
        {-12, -11, "&Land...", "", "ImpLANExcelWin"},
        {0, -1, "-"},
        {-13, -1, "System&opprydding...", "", "SystemCleanWin"},
        {0, -1, "-"},
        {-14, -1, "S&QL innstillinger...", "", "SQLWin"},
        {0, -1, "-"},
        {PrintSetup, -1, "S&kriver oppsett..."},
        {0, -1, "-"},
        {Exit, -1, "A&vslutt"},
        {-40, 0, "&Rediger", "", nullptr, None, true},
        {-41, -40, "Kl&ipp", "", nullptr, StandardAction::Cut},
        {-42, -40, "&Kopier", "", nullptr, StandardAction::Copy},
        {-43, -40, "&Lim inn", "", nullptr, StandardAction::Paste},
        {-50, 0, "&Vindu", "", nullptr, None, true},
        {-51, -50, "S&ide ved side", "", nullptr, StandardAction::Tile},
        {-52, -50, "&Overlapp", "", nullptr, StandardAction::Cascade},
        {-53, -50, "&Arranger Ikoner", "", nullptr, StandardAction::ArrangeIcons},
        {-60, 0, "&Hjelp", "", nullptr, None, true},
        {-61, -60, "&Om Revikon Klient Administrasjon", "", "Om"},
        {-101, Toolbar, "Systemopplysninger pr. bruker", "", "TBLAnsatte", None, false, "~kontakt.ico"},
        {-102, Toolbar, "Systemopprydding", "", "SystemCleanWin", None, false, "~untagx.ico"},
    };
    return rows;
}

// Zone 3 holds the date and zone 4 the time; Main puts the language in zone 2.
void showClock(rv::ui::Window& w) {
    w.setStatus(3, rv::format(rv::today(), "@d6."));
    w.setStatus(4, rv::format(rv::clockNow(), "@t1"));
}

}  // namespace

void Main() {
    rv::ui::Window w("Revikon Administrasjon");
    w.applicationFrame();
    w.setStatusZones({0, 80, 50, 25});
    w.setTimer(100);
    rvlookup::FrameMenu<MenuRow> menu = rvlookup::buildFrameMenu(w, mainMenu(), Toolbar);
    // Decided once at start: a register file that turns up later brings the row back only after a
    // restart.
    if (values().companyFile.empty()) menu.byId.at(Companies)->hide();
    w.setStatus(2, values().language);
    // Shown at once, or the zones would stay blank until the first timer event.
    showClock(w);
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::Timer)) {
            showClock(w);
            continue;
        }
        // The lookup below needs a control, so events without one stop here.
        if (!e.is(EventKind::Accepted) || !e.control()) continue;
        auto it = menu.rowOf.find(e.control());
        // Cut, Tile and the other standard actions are in the table too, but this loop runs
        // nothing for them.
        if (it == menu.rowOf.end() || it->second->standard != StandardAction::None) continue;
        const MenuRow& row = *it->second;
        if (row.target) {
            rvint::callByName(row.target);  // a job not in this build is told "not available"
            continue;
        }
        // Only rows without a target get this far. Submenus match neither id and do nothing. Exit
        // closes the window, which ends the loop and lets startProgram finish.
        if (row.id == PrintSetup) rv::report::printService().choosePrinter(rv::report::Document{});
        else if (row.id == Exit) w.close();
    }
}

void Om() {
    rv::ui::Window w("Om ");
    w.prompt("Revikon Administrasjon").setFont({"", 10, true, false});
    w.prompt("Versjon 3").setFont({"", 0, true, false});
    w.prompt("(11.05.06)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

// Reads firm record "1" into the shared values behind a short waiting window. It can be called
// again: each call replaces what the last one left.
void Get_Opplysn() {
    rvaccess::RelationManager& firm = *rvaccess::relationManager(Opplysn);
    firm.open();
    rv::ui::Window w("Henter systemopplysninger");
    w.prompt("Vennligst vent...");
    w.open();
    Values& v = values();
    // Clearing comes before the key is set, since it would wipe the key as well.
    Opplysn.clearRecord();
    OPL.NR = "1";
    if (firm.file().fetch(Opplysn_Fields::Nr_Key) == 0) {
        v.firm = OPL;
        v.customerTerm = OPL.BEKUNDE.clip();
        v.assignmentTerm = OPL.BEOPPDRAG.clip();
    } else {
        v.firm = OPL;  // cleared by the fetch
        // Both terms are emptied so that a failed read does not leave the words of an earlier
        // call.
        v.customerTerm.clear();
        v.assignmentTerm.clear();
        rv::clearError();  // nothing is reported
    }
    // The window asks for nothing, so it is closed first and its events are then read to the end.
    // Without the close the loop would wait for the user.
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
    firm.close();
}

// The fields edit local copies. Cancel, a No to the warning or closing the window therefore leaves
// the stored keys as they were.
void SQLWin() {
    const rvlookup::SqlSource stored = rvlookup::splitSqlSource(rv::clipped(rvlookup::keyValue(rvlookup::syskey::Default_DS_SQL)));
    rv::String<100> server, database, user;
    rv::String<20> password;  // starts empty: a stored password is never shown
    server = stored.server;
    database = stored.database;
    user = stored.user;
    // Only an exact "1" ticks the box; a missing key or any other value counts as off.
    rv::Byte useSql = rvlookup::keyValue(rvlookup::syskey::Default_UseSQL) == "1" ? 1 : 0;

    rv::ui::Window w("Tilkoblinger SQL Server");
    auto& tab = w.sheet().tab("Revikon");
    auto& connection = tab.group("Tilkobling");
    connection.prompt("Server:");
    connection.entry(server, "@s100");
    connection.prompt("Database:");
    connection.entry(database, "@s100");
    auto& login = tab.group("Bruker");
    login.prompt("Navn:");
    login.entry(user, "@s100");
    login.prompt("Passord:");
    login.password(password, "@s20").setTip("Tomt felt beholder lagret passord");
    tab.check("Bruk SQL", useSql);
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Cancel");
    for (const rv::ui::Event& e : w.events()) {
        // The warning comes as the window opens, before anything can be typed, and No leaves the
        // loop at once.
        if (e.is(EventKind::OpenWindow)) {
            if (rv::ui::message(" Endring av informasjon om database som benyttes skal kun gjøres av kvalifiserte personer.| Vil du fortsette?",
                                "ADVARSEL", rv::ui::Icon::Question, rv::ui::button::Yes | rv::ui::button::No) == rv::ui::button::No)
                break;
        } else if (e.accepted(ok)) {
            const rvlookup::SqlSource typed{server.clip(), database.clip(), user.clip(), password.clip()};
            // A fault is told before anything is written, and the window stays open with what was
            // typed.
            if (const std::string fault = rvlookup::sqlSourceFault(typed); !fault.empty()) {
                rv::ui::message(" " + fault + "| Ingenting er lagret.", "MELDING", rv::ui::Icon::Exclamation);
                continue;
            }
            if (!rvlookup::writeSqlSource(typed)) {
                rv::ui::message(" Passordet kunne ikke lagres kryptert: " + rv::errorText() + "| Ingenting er lagret.", "MELDING",
                                rv::ui::Icon::Exclamation);
                continue;
            }
            // Written last, so a source that could not be stored never changes whether SQL is
            // used. Off is stored as an empty value, which reads back as 0 above.
            rvlookup::writeKey(rvlookup::syskey::Default_UseSQL, useSql == 1 ? "1" : "");
            break;
        } else if (e.accepted(cancel)) {
            break;
        }
    }
    // OK, Cancel, No and closing the window all pass here.
    password.clear();
}

}  // namespace rvadmin
