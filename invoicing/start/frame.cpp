/*
 * Runs the invoicing program's main window: one static table describes both menu and toolbar, and
 * the frame turns it into controls and acts on the rows the user picks. FAKTMAIN starts run(),
 * which builds the window, lets FAKTSTARTWIN settle the person and fill the FAKT and GLO globals,
 * and adapts captions and visibility from those globals before it enters the event loop. An
 * accepted control is mapped back to its table row and goes to choose(), which starts a thread,
 * calls a procedure, launches a program or runs the frame's own code. A close request passes
 * closeRefused() first and then cleanUp().
 */
#include "invoicing/start/frame.h"

#include <map>
#include <string>
#include <string_view>

#include "core/handover/start_token.h"
#include "core/lookups/frame_look.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/person.h"
#include "invoicing/start/start.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::StandardAction;
using A = FaktAction;

namespace {
constexpr int kStack = 25000;
namespace m = faktmenu;
// Rows with None go to choose(); run() does not pass on rows that carry another standard action.
constexpr StandardAction None = StandardAction::None;
}  // namespace

// Parents are named by id, and each sub-menu row stands above its children: -3 lies under -2,
// which lies under -1, which lies on the menu bar (0). Separators share id 0, so they cannot be
// addressed by id. A row that run() looks up by its faktmenu name must stay in the table.
const std::vector<FaktMenuRow>& faktMenu() {
    // Built at the first call and then fixed for the program's life, so pointers to rows, such as
    // those in FaktFrame::rowOf_, stay valid.
    static const std::vector<FaktMenuRow> rows{
        {-1, 0, "&Fil", "", A::Own, nullptr, None, true},
        {-2, -1, "&Kartotek", "", A::Own, nullptr, None, true},
        {-3, -2, "&Tekstlinjer", "Ajourhold av varekartotek", A::Thread, "TBL_VARE"},
        {-4, -2, "Ajourhold akonto&typer", "Ajourhold av akonto typer", A::Thread, "TBL_AKTYPE"},
        {-5, -2, "Ajourhold akontot&ranser", "Ajourhold av akonto transaksjoner", A::Thread, "TBL_AKONTOTRANSER"},
        {-6, -2, "Beholdning", "", A::Thread, "TBL_BEH"},
        {m::AdjustmentsHidden, -2, "&Justering beholdn.", "", A::Thread, "TBL_BEH"},
        {0, -1, "-", "", A::Own},
        {m::Import, -1, "&Importer til fakturering", "Rutiner for å importere timer/utlegg til fakturering", A::Own, nullptr,
         None, true},
        {-8, m::Import, "Timer og utlegg", "", A::Own, nullptr, None, true},
        {m::PickCustomers, -8, "&Plukk kunder", "", A::Thread, "TBL_HJPIMPKUN"},
        {m::PickAssignments, -8, "Plukk &oppdrag", "Importerer timer/utlegg til kladd", A::Thread, "TBL_IMPHJP"},
        {-11, m::Import, "Akonto", "Akonto fakturering", A::Own, nullptr, None, true},
        {-12, -11, "Akonto transaksjoner", "Importer akontotranser til fakt.kladd", A::Thread, "IMPORTAKONTOWIN"},
        {-13, -11, "Akonto avregning", "Akonto avregning til fakt.kladd", A::Thread, "AKONTOAVREGNINGWIN"},
        {-14, -1, "&Registrer fakturaer", "Registrering/ajourhold fakturaer", A::Thread, "TBL_FAKT"},
        {-15, -1, "&Utskrifter", "", A::Own, nullptr, None, true},
        {-16, -15, "&Fakturautskrift", "Utskrift og oppdatering av fakturaer", A::Thread, "FAKTUTSKRIFTWIN"},
        {-17, -15, "&Journal", "Utskrift av fakturajournal", A::Thread, "FAKTJOURNALWIN"},
        {-18, -15, "&Rapporter", "Utskrift av diverse forespørsler", A::Thread, "FAKTRAPWIN"},
        {m::Transfer, -1, "O&verføring Regnskap...", "", A::Own},
        {m::Facts, -1, "Hent økonomisk info...", "", A::Frame, "HENTFACTSWIN"},
        {-21, -1, "Fa&ctoring", "Div.rutiner vedr. factoring", A::Own, nullptr, None, true},
        {m::ExportFactoring, -21, "&Eksport til factoring...", "", A::Run, "RVTM"},
        {-23, -21, "Ajour&hold bet. mottakere", "", A::Thread, "TBLFACT"},
        {m::FactoringData, -21, "&Overføring fact.data", "", A::Thread, "OVERFFACTWIN"},
        {0, -1, "-", "", A::Own},
        {m::PrintSetup, -1, "S&kriver oppsett...", "", A::Own},
        {-26, -1, "Vis Oppdaterings&logg", "", A::Thread, "LOGGFAKTWIN"},
        {m::Exit, -1, "A&vslutt", "Avslutt applikasjonen", A::Own},
        {-30, 0, "&Rediger", "", A::Own, nullptr, None, true},
        {-31, -30, "Kli&pp", "Overfør til utklippstavlen", A::Own, nullptr, StandardAction::Cut},
        {-32, -30, "&Kopier", "Kopier til utklippstavle", A::Own, nullptr, StandardAction::Copy},
        {-33, -30, "&Lim inn", "Lin inn utklippstavelens innhold", A::Own, nullptr, StandardAction::Paste},
        {-34, 0, "&Vindu", "Create and Arrange windows", A::Own, nullptr, None, true},
        {-35, -34, "S&ide ved side", "Gjør alle vinduer synlige", A::Own, nullptr, StandardAction::Tile},
        {-36, -34, "&Overlappet", "Legger åpne vinduer oppå hverandre", A::Own, nullptr, StandardAction::Cascade},
        {-37, -34, "&Arranger ikoner", "Justerer alle vindusikoner", A::Own, nullptr, StandardAction::ArrangeIcons},
        {-38, 0, "&Hjelp", "Windows Help", A::Own, nullptr, None, true},
        {m::Documentation, -38, "&Dokumentasjon...", "", A::Own},
        {-40, -38, "&Om Fakturering", "", A::Frame, "OMFAKTWIN"},
        {m::Wizard, kToolbar, "Veiviser for fakturering", "", A::Thread, "VEIVISERWIN", None, false, "wizard1.ico"},
        {0, kToolbar, "-", "", A::Own},
        {-42, kToolbar, "Ajourhold fakturakladd", "", A::Thread, "TBL_FAKT", None, false, "fakt1.ico"},
        {-43, kToolbar, "Fakturautskrift med oppdatering", "", A::Thread, "FAKTUTSKRIFTWIN", None, false, "Printer1.ico"},
        {-44, kToolbar, "Rapporter", "", A::Thread, "FAKTRAPWIN", None, false, "report1.ico"},
        {0, kToolbar, "-", "", A::Own},
        {m::Exchange, kToolbar, "Datautveksling InfoEasy", "", A::Own, nullptr, None, false, "infoeasy.ico"},
    };
    return rows;
}

namespace {

// The exchange program of the firm's accounting system (the whole name, case counts), or nullptr
// when the system has none: the transfer window then. The toolbar's button has only the first two.
const char* exchangeProgram(const std::string& system, bool toolbar) {
    static const std::map<std::string, const char*> programs{
        {"EasyRegn", "RVEASY"}, {"Uni", "RVUNI"}, {"Visma", "RVVISMA"}, {"Axapta", "RvAxapt"}, {"Scenario", "RVSCENARIO"}};
    // The match is exact, so callers clip the name first. "Visma" gives "RVVISMA" for the menu
    // item but nullptr for the toolbar; "visma" or an empty name gives nullptr for both.
    auto it = programs.find(system);
    if (it == programs.end() || (toolbar && system != "EasyRegn" && system != "Uni")) return nullptr;
    return it->second;
}

// The two maps refer to controls of w_ and own nothing. They are filled once by build(), before
// run() looks anything up in them.
class FaktFrame {
public:
    FaktFrame() : w_("Revikon Fakturering") {}
    void run();

private:
    void build();
    void choose(const FaktMenuRow& row);
    bool closeRefused();
    void cleanUp();
    rv::ui::Window w_;
    // Read with at(), which throws for an id that has no entry.
    std::map<int, rv::ui::Control*> byId_;
    // Leads from an event's control back to its row; run() ignores a control that is not found
    // here.
    std::map<rv::ui::Control*, const FaktMenuRow*> rowOf_;
};

// Uses nothing that the person choice supplies, so it can run before FAKTSTARTWIN; whatever
// depends on the firm or the user is adjusted later in run().
void FaktFrame::build() {
    w_.applicationFrame();
    w_.setIcon("fakt1.ico");
    w_.setWallpaper("Bakbla.gif", rv::ui::Window::WallpaperMode::Stretched);
    w_.setToolbarPicture("toolbarg.jpg");
    rvlookup::FrameMenu<FaktMenuRow> menu = rvlookup::buildFrameMenu(w_, faktMenu(), kToolbar);
    byId_ = std::move(menu.byId);
    rowOf_ = std::move(menu.rowOf);
}

// The first switch settles the rows whose action says everything; only rows with the Own action
// get past it, to be told apart by id.
void FaktFrame::choose(const FaktMenuRow& row) {
    switch (row.action) {
        case A::Thread: startOnNewThread(row.target); return;
        case A::Frame:
            if (rv::Procedure p = rvint::procedureOrTell(row.target)) p();
            return;
        case A::Run:  // the factoring export of RVTM, for the user who started the program
            // The grant is handed over before the program is started, so that it is already there
            // when the program looks for it.
            rvhandover::handOverStart("Rvtm", {static_cast<long>(FAKT.LogAns), GLO.ReadOnly == 1, rvhandover::startGrant().level});
            rvint::runSystemProgram(row.target, {"user=" + std::to_string(static_cast<long>(FAKT.LogAns)),
                                                 "action=ExportFactoringWin"});
            // Drops any error state left by the start, so that a later check in the frame does not
            // take it for its own.
            rv::clearError();
            return;
        case A::Own: break;
    }
    const std::string system = FAKT.RegnSyst.clip();
    // An exchange program gets the single-use start: the user and his read-only right.
    const rvhandover::StartGrant grant{static_cast<long>(FAKT.LogAns), GLO.ReadOnly == 1, rvhandover::startGrant().level};
    // Own rows without a case here, such as sub-menu headings, end in the default and do nothing.
    switch (row.id) {
        case m::Transfer:
            // With "Uni" this starts RVUNI; with a system that has no exchange program, such as
            // "FACTS", the transfer window is called on the frame's thread instead.
            if (const char* program = exchangeProgram(system, false)) {
                rvhandover::handOverExchange(program, grant);
                rvint::runSystemProgram(program, {});
                rv::clearError();
            } else if (rv::Procedure p = rvint::procedureOrTell("OVERFREGNSKAPWIN")) {
                p();
            }
            return;
        case m::Exchange:
            // The right is tested here because run() greys the Import, Transfer and Facts items
            // for a read-only user but leaves this button enabled.
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                return;
            }
            // No else branch is needed: for a system without a toolbar program, run() has hidden
            // the button.
            if (const char* program = exchangeProgram(system, true)) {
                rvhandover::handOverExchange(program, grant);
                rvint::runSystemProgram(program, {});
                rv::clearError();
            }
            return;
        case m::PrintSetup: rv::report::printService().choosePrinter(rv::report::Document{}); return;
        // Nothing is tidied up here; the guard and the clean-up belong to the CloseWindow branch
        // in run().
        case m::Exit: w_.close(); return;
        case m::Documentation: rvlookup::openDocumentation(); return;
        default: return;
    }
}

// The close guard: no close while an account distribution window is open, or while an import or
// fill works on the person's work files (which the close removes).
bool FaktFrame::closeRefused() {
    // An open distribution takes precedence: with both counters above zero the user sees
    // kDistributionOpen, and kWorkFilesInUse appears only when distributionsOpen is down to zero.
    const char* why = distributionsOpen > 0 ? kDistributionOpen : workFilesInUse > 0 ? kWorkFilesInUse : nullptr;
    if (!why) return false;
    rv::ui::message(why, "MERK!", rv::ui::Icon::Exclamation);
    return true;
}

// The person's AKTUSER row and the work files of the pick and of credit notes go.
void FaktFrame::cleanUp() {
    // Collects the digits of the person number and skips every other character, so " 12" gives 12
    // and an empty text gives 0.
    long person = 0;
    for (char c : FAKT.FaktPersonNr.clip())
        if (c >= '0' && c <= '9') person = person * 10 + (c - '0');
    AKTUSER.clearRecord();
    AKT.BRUKER = person;
    // The row is erased only after it has been read; a row that is already gone is passed over
    // quietly. The lease is not touched here, since givePersonBack() returns it.
    if (AKTUSER.get(AKT.Key_Bruker) == 0) AKTUSER.table().erase();
    removeWorkTable(HjpImpFa);
    removeWorkTable(HjpKrnota);
    rv::clearError();
}

// The order matters: FAKTSTARTWIN supplies the captions, the accounting system and the person that
// the lines below use, and it does not return without an accepted person.
void FaktFrame::run() {
    build();
    FAKTSTARTWIN();
    // Keeps AKTUSER in use until run() returns, because cleanUp() needs the table at the very end,
    // long after FAKTSTARTWIN has released its own use.
    rvint::TableUse use{AKTUSER};
    w_.open();
    FAKT.LogAns = startGrant().user;
    // The person choice left the invoiced person's number here, and it now goes back to the user
    // who started the program. If user 12 chose person 34, AnsattNr changes from 34 to 12 while
    // FaktPersonNr stays "34".
    FAKT.AnsattNr = startGrant().user;
    GLO.LogAns = startGrant().user;
    // User 12 gets RV12.INI in the working folder.
    GLO.UserINI = rv::joinPath(rv::workingFolder(), "RV" + std::to_string(startGrant().user) + ".INI");
    rvlookup::applyFrameWallpaper(w_);
    byId_.at(m::PickCustomers)->setText(GLO.Bekunde.clip());
    byId_.at(m::PickAssignments)->setText(GLO.Beoppdrag.clip());
    const std::string system = FAKT.RegnSyst.clip();
    rv::ui::Control& exchange = *byId_.at(m::Exchange);
    // The two names must agree with the toolbar test in exchangeProgram(); a system let through
    // here but not there would show a button that does nothing.
    exchange.hide(system != "EasyRegn" && system != "Uni");
    // The table's tip and picture serve EasyRegn, so only Uni needs its own. The cast relies on
    // the Exchange row being a toolbar button.
    if (system == "Uni") static_cast<rv::ui::Button&>(exchange.setTip("Datautveksling Uni")).setIcon("Uni.ico");
    byId_.at(m::Facts)->hide(system != "FACTS");
    // This item and the adjustments item below are hidden for every firm and user, yet at() still
    // requires their rows in the table.
    byId_.at(m::FactoringData)->hide().disable();
    byId_.at(m::AdjustmentsHidden)->hide();
    // Disabling Import, which is a sub-menu, bars the way to the customer, assignment and
    // on-account items beneath it.
    if (GLO.ReadOnly == 1)
        for (int id : {m::Import, m::Transfer, m::Facts}) byId_.at(id)->disable();
    for (const rv::ui::Event& e : w_.events()) {
        if (e.is(EventKind::CloseWindow)) {
            // keepOpen() has to be called while the close event is being handled; without it the
            // window closes, although the work files are still in use.
            if (closeRefused())
                w_.keepOpen();
            else
                cleanUp();
        } else if (e.is(EventKind::Accepted) && e.control()) {
            auto it = rowOf_.find(e.control());
            // Two kinds of control are filtered out: those without a table row and those whose row
            // has a standard action, such as Cut or Tile.
            if (it != rowOf_.end() && it->second->standard == StandardAction::None) choose(*it->second);
        }
    }
}

}  // namespace

// The temporary frame, and with it the window, lives until run() returns.
void FAKTMAIN() { FaktFrame().run(); }

// Its menu row has the Frame action, so choose() waits in this event loop until OK is accepted or
// the window is closed.
void OMFAKTWIN() {
    rv::ui::Window w("Om Fakturering");
    w.prompt("Revikon Fakturering").setFont({"", 14, true, false});
    w.prompt("Fakturering for " + FAKT.FaktPersonNavn.clip());
    auto& ok = w.button("&OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

// The name is looked up on the caller's thread, so a missing procedure is reported there and no
// thread is started. The same name is passed on to the new thread.
void startOnNewThread(const char* name) {
    if (rv::Procedure p = rvint::procedureOrTell(name)) rv::ui::startThread(p, name, kStack);
}

}  // namespace rvfakt
