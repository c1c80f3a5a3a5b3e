// RV-SELV's start, its frame SAMAIN and the about window OMSAWIN.

#include <vector>

#include "core/handover/start_token.h"
#include "core/lookups/frame_look.h"
#include "data/integrity/by_name.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/menu_table.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

using namespace rvdb;
using rv::ui::StandardAction;

void startProgram() {
    // The user and his read-only right come from the frame's single-use start, never from a file
    // he can edit: a read-only user's forms refuse to save and delete as everywhere else.
    const rvhandover::StartGrant grant = rvhandover::takeStart("RvSelv");
    rvhandover::setStartGrant(grant);
    GLO.LogAns = static_cast<int32_t>(grant.user);
    rvint::callByName("SAMAIN");
}

namespace {

struct MenuRow {
    int id;
    int parent;
    const char* text;
    const char* message = "";
    const char* target = nullptr;  // a procedure by name, on a thread of its own (or the frame's: `here`)
    StandardAction standard = StandardAction::None;
    bool submenu = false;
    bool here = false;
    const char* icon = "";
};

enum : int { Toolbar = -1000, PrintSetup = -2, Exit = -7, HelpContents = -41, HelpSearch = -42, HelpHow = -43 };

const std::vector<MenuRow>& frameRows() {
    constexpr StandardAction None = StandardAction::None;
    constexpr const char* notYet = "Forløpig ikke i bruk";
    static const std::vector<MenuRow> rows{
        {-1, 0, "&Fil", "", nullptr, None, true},
        {PrintSetup, -1, "S&kriver oppsett...", "Setup Printer"},
        {-3, -1, "Ajourhold s/a data....", "Ajourhold av faste s/a data", "TBL_SA"},
        {-4, -1, "Generer s/a pr år......", "Genererer s/a pr år basert på faste s/a data", "GENERERSAWIN"},
        {-5, -1, "Ajourhold s/a pr år...", "", "VELGAARWIN"},
        {-6, -1, "Ajourhold kommuner...", "", "TBL_KOMMUNE"},
        {0, -1, "-"},
        {Exit, -1, "A&vslutt", "Exit this application"},
        {-20, 0, "&Rediger", "", nullptr, None, true},
        {-21, -20, "Kl&ipp", "", nullptr, StandardAction::Cut},
        {-22, -20, "&Kopier", "", nullptr, StandardAction::Copy},
        {-23, -20, "&Lim inn", "", nullptr, StandardAction::Paste},
        {-30, 0, "&Vindu", "", nullptr, None, true},
        {-31, -30, "S&ide ved side", "", nullptr, StandardAction::Tile},
        {-32, -30, "&Overlapp", "", nullptr, StandardAction::Cascade},
        {-33, -30, "&Arranger ikoner", "", nullptr, StandardAction::ArrangeIcons},
        {-40, 0, "&Hjelp", "", nullptr, None, true},
        {HelpContents, -40, "&Innhold", notYet},
        {HelpSearch, -40, "&Søk for hjelp om...", notYet},
        {HelpHow, -40, "&Hvordan bruke hjelp", notYet},
        {-44, -40, "&Om", "", "OMSAWIN", None, false, true},
        {-101, Toolbar, "Ajourhold faste s/a data", "", "TBL_SA", None, false, false, "kunde1.ico"},
        {-102, Toolbar, "Genererer s/a pr år", "", "GENERERSAWIN", None, false, false, "newx.ico"},
        {-103, Toolbar, "Ajourhold s/a pr år", "", "VELGAARWIN", None, false, false, "openx.ico"},
        {-104, Toolbar, "Oppdaterer frister på genererte S/A", "", "FRISTWIN", None, false, false, "kalender.ico"},
        {-105, Toolbar, "Starter utskriftsmeny", "", "RAPSAWIN", None, false, false, "printx.ico"},
    };
    return rows;
}

}  // namespace

void SAMAIN() {
    rv::ui::Window w("Selvangivelselsadministrasjon ");
    w.applicationFrame();
    w.setStatusZones({0, 80, 120, 45});
    const rvlookup::FrameMenu<MenuRow> menu = rvlookup::buildFrameMenu(w, frameRows(), Toolbar);
    for (const rv::ui::Event& e : w.events()) {
        const MenuRow* chosen = rvlookup::chosenRow(menu, e);
        if (!chosen) continue;
        const MenuRow& row = *chosen;
        if (row.target) {
            // Every window on a thread of its own, the same one as often as asked; the about
            // window on the frame's. A window this build lacks is told as not available.
            rvlookup::startFrameProcedure(row.target, row.here, kStack);
            continue;
        }
        switch (row.id) {
            case PrintSetup: rv::report::printService().choosePrinter(rv::report::Document{}); break;
            case Exit: w.close(); break;
            default: break;  // the help entries: the program has no help file
        }
    }
    // Closing the frame ends the program with the windows still open.
    rv::ui::halt(0);
}

void OMSAWIN() {
    rv::ui::Window w("Om");
    w.prompt("Selvangivelselsadministrasjon").setFont({"", 10, true, false});
    w.prompt("Revikon").setFont({"", 10, true, false});
    w.prompt("Versjon 3").setFont({"", 0, true, false});
    w.prompt("(14.02.06)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

}  // namespace rvselv
