/*
 * Brings the program up and runs its frame window. startProgram() stores the start grant and calls
 * Main by name; Main runs InitWin() first, which reads the firm's and the user's records into one
 * Start, and then opens the frame. A menu choice either runs inside the frame's event loop or
 * starts a procedure by name on a thread of its own. Threads share two values: the Start, which is
 * read without a lock, and the last selection, which is copied in and out under a mutex. Closing
 * the frame halts the whole program with code 0.
 */
#include "reports/rapp/program.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/lookups/frame_look.h"
#include "core/lookups/ini_keys.h"
#include "data/access/layer.h"
#include "data/integrity/by_name.h"
#include "reports/rapp/basis.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/menu_table.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rapp {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::StandardAction;

namespace {

// Covers `current` alone, which the selection window writes while a report started by name may
// read it on another thread.
std::mutex guard;
Start started;
Selection current;

}  // namespace

const Start& start() { return started; }  // written before any other thread of the program starts
void setStart(const Start& s) { started = s; }

// Returned by value so that the copy is finished while the lock is held; a reference would be read
// after the lock is gone.
Selection currentSelection() {
    std::lock_guard lk(guard);
    return current;
}
void setCurrentSelection(const Selection& s) {
    std::lock_guard lk(guard);
    current = s;
}


// The grant has to be stored before Main runs, since InitWin() takes the user number from
// startGrant(). Main is found by name, so registerProcedures() must have run by then.
void startProgram() {
    setStartGrant(rvhandover::takeStart("Rapp"));
    rvint::callByName("Main");
}

// Fills a local Start and stores it only at the end: each halt on the way comes before setStart(),
// so other code does not see a half-filled one.
void InitWin() {
    ThreadLayer layer;
    rvaccess::FileManager& firm = *rvaccess::fileManager(Opplysn);
    rvaccess::FileManager& access = *rvaccess::fileManager(CCFFG);
    firm.open();
    access.open();
    rv::ui::Window w("");
    w.keepPlace(kIni, "InitWin");
    w.setSize(155, 25);
    w.prompt("Henter oppstartsinformasjon. Vent litt...");
    w.open();
    Start s;
    {
        rv::ui::BusyCursor busy;
        // The user comes from the frame's single-use hand-over, never from a file he can edit.
        s.BRUKERNR = rvhandover::startGrant().user;
        // User number 0 counts as no user. The access record further down is fetched by this
        // number, so the start ends here with code 1.
        if (s.BRUKERNR == 0) {
            rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !");
            rv::ui::halt(1);
        }
        s.DAGENSDATO = rv::today();
        // The first character is enough, as the switches are compared with "1" elsewhere: a stored
        // "10" counts as on, and an empty value stays empty and counts as off.
        s.VIS_FREMDRIFT = rvlookup::keyValue(rvlookup::syskey::OPP_Fremdrift).substr(0, 1);
        s.VIS_KATEGORI = rvlookup::keyValue(rvlookup::syskey::OPP_Kategori).substr(0, 1);
        OPL.NR = "1";
        if (firm.fetch(OPL.Nr_Key) != 0) {  // the runtime's stop box with the code; going on leaves the words blank
            if (rv::ui::message("Feil " + std::to_string(rv::errorCode()) + ": " + rv::errorText(), "Stop",
                                rv::ui::Icon::Stop, rv::ui::button::Abort | rv::ui::button::Ignore) != rv::ui::button::Ignore)
                rv::ui::halt(1);
        }
        // The terms as they are printed and shown (a term stored with its hot key, "&Kunder", without it).
        s.BEKUNDE = rv::shownTerm(OPL.BEKUNDE);
        s.BEOPPDRAG = rv::shownTerm(OPL.BEOPPDRAG);
        s.FIRMA = rv::firstCharacters(OPL.FIRMA.clip(), 40);
        CCF.ANSATTNR = s.BRUKERNR;
        // The number must stand in the key field before the fetch. Here there is no going on after
        // a failure, as there is for the firm's record: Main needs the access level to decide on
        // the system setup.
        if (access.fetch(CCF.Ansatt) != 0) {
            rv::ui::message("Feil med validitering av passordnivå!");
            rv::ui::halt(1);
        }
        s.SYSTEMTILGANG = CCF.TILG_SYST;
    }
    setStart(s);
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
    firm.close();
    access.close();
}

namespace {

// One row of the frame's menu, placed under the row whose id is `parent` (0: on the bar itself).
// Main looks at `standard` first and leaves such rows alone, then at `target`, and only a row with
// neither is decided by its id.
struct MenuRow {
    int id;
    int parent;
    const char* text;
    const char* message = "";
    const char* target = nullptr;  // started by name on a thread of its own, or run on the frame's (`here`)
    StandardAction standard = StandardAction::None;
    bool submenu = false;
    bool here = false;
};

enum : int { SystemSetup = -3, PrintSetup = -4, Exit = -6, HelpContents = -41, HelpSearch = -42, HelpHow = -43 };

// Static, so the rows keep their addresses for as long as the program runs and can be pointed to
// from the built menu.
const std::vector<MenuRow>& mainMenu() {
    constexpr StandardAction None = StandardAction::None;
    static const std::vector<MenuRow> rows{
        {-1, 0, "&Fil", "", nullptr, None, true},
        {-2, -1, "&Rapportoppsett...", "", "TBL_Roppsett"},
        {SystemSetup, -1, "S&ystemoppsett rapport...", "", "WinSysRap", None, false, true},
        {PrintSetup, -1, "&Skriver oppsett..."},
        {0, -1, "-"},
        {Exit, -1, "&Avslutt"},
        {-20, 0, "&Rediger", "", nullptr, None, true},
        {-21, -20, "Kl&ipp ut", "", nullptr, StandardAction::Cut},
        {-22, -20, "&Kopier", "", nullptr, StandardAction::Copy},
        {-23, -20, "&Lim inn", "", nullptr, StandardAction::Paste},
        {-30, 0, "&Vindu", "", nullptr, None, true},
        {-31, -30, "&Side ved side", "", nullptr, StandardAction::Tile},
        {-32, -30, "&Overlappe(t)", "", nullptr, StandardAction::Cascade},
        {-33, -30, "&Arranger ikoner", "", nullptr, StandardAction::ArrangeIcons},
        {-40, 0, "&Hjelp", "", nullptr, None, true},
        {HelpContents, -40, "&Innhold"},
        {HelpSearch, -40, "&Søk for hjelp..."},
        {HelpHow, -40, "&Hvordan bruke hjelp"},
        {-44, -40, "&Om", "", "Om", None, false, true},
    };
    return rows;
}

}  // namespace

void Main() {
    InitWin();
    rv::ui::Window w("Rapporter 2");
    w.keepPlace(kIni, "Main");
    w.applicationFrame();
    w.setIcon("report1.ico");
    w.setStatusZones({0, 80, 120, 45});
    rvlookup::FrameMenu<MenuRow> menu = rvlookup::buildFrameMenu(w, mainMenu());
    // Only access level 1 keeps the system setup open; the Start's default of 0 closes it. at()
    // needs the row to be in mainMenu().
    if (start().SYSTEMTILGANG != 1) menu.byId.at(SystemSetup)->disable();
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            if (rv::Procedure p = rvint::procedureOrTell("RappVindu")) rv::ui::startThread(p, "RappVindu", kStack);
            continue;
        }
        if (!e.is(EventKind::Accepted) || !e.control()) continue;
        auto it = menu.rowOf.find(e.control());
        if (it == menu.rowOf.end() || it->second->standard != StandardAction::None) continue;
        const MenuRow& row = *it->second;
        if (row.target) {
            if (rv::Procedure p = rvint::procedureOrTell(row.target)) {
                // A `here` row holds up this loop until its procedure returns; the others leave
                // the frame free to answer its menu meanwhile.
                if (row.here) p();
                else rv::ui::startThread(p, row.target, kStack);
            }
            continue;
        }
        switch (row.id) {
            case PrintSetup: rv::report::printService().choosePrinter(rv::report::Document{}); break;
            case Exit: w.close(); break;
            case HelpContents:
            case HelpSearch:
            case HelpHow: rvlookup::openDocumentation(); break;
            default: break;
        }
    }
    // Closing the frame ends the program, the selection window and any run included.
    removeLeftBases();
    rv::ui::halt(0);
}

void Om() {
    rv::ui::Window w("Om");
    w.keepPlace(kIni, "Om");
    w.setSize(130, 70);
    w.prompt("Rapporter 2").setFont({"", 10, true, false});
    w.prompt("Revikon").setFont({"", 10, true, false});
    w.prompt("Versjon 3").setFont({"", 0, true, false});
    w.prompt("(14.02.06)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rapp
