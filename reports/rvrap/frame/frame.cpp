/*
 * Builds the application window from one table of rows and turns the user's choices into actions.
 * RapFrame::run first builds the menu and toolbar, then lets the start-up window fill the shared
 * values, and after that opens the frame and puts the firm's own terms on four of the controls.
 * The event loop maps an accepted control back to its row. A row with a target starts that
 * procedure on a new thread, and the others are handled by their id in choose.
 */
#include "reports/rvrap/frame/frame.h"

#include <map>
#include <string>
#include <string_view>

#include "core/lookups/frame_look.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/strings.h"
#include "runtime/report/printer.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvrap {

using rv::ui::EventKind;
using rv::ui::StandardAction;

namespace {
constexpr int kStack = 25000;
namespace m = rapmenu;
constexpr StandardAction None = StandardAction::None;
}  // namespace

// The vector is static and unchanged once built, because RapFrame keeps pointers to its rows while
// it runs. Separators share id 0, so they cannot be told apart by id. A row that the code
// addresses itself takes its id from rapmenu; the other ids serve as keys and as parents of
// submenu rows.
const std::vector<RapMenuRow>& rapMenu() {
    static const std::vector<RapMenuRow> rows{
        {-1, 0, "&Fil", "", nullptr, None, true},
        {-2, -1, "&Utskrifter", "", nullptr, None, true},
        {-3, -2, "&Personal..", "", "RAPPERSONWIN"},
        {m::Customers, -2, "&Kunde...", "", "RAPKUNDEWIN"},
        {m::Assignments, -2, "&Oppdrag...", "", "RAPOPPDRAGWIN"},
        {-6, -2, "Akt&ivitet...", "", "RAPAKTIVITETWIN"},
        {-7, -2, "&Totalt...", "", "RAPKONTORWIN"},
        {-8, -2, "&Lagrede rapporter", "Tilgang til oversikt over egne rapportdefininsjoner", "TBLRAPDEF"},
        {0, -2, "-"},
        {-10, -2, "&Dokument...", "", "RAPDOKUMENTWIN"},
        {m::PrintSetup, -1, "&Skriveroppsett...", "Setup Printer"},
        {0, -1, "-"},
        {m::Exit, -1, "&Avslutt", "Exit this application"},
        {-30, 0, "&Rediger", "", nullptr, None, true},
        {-31, -30, "Klipp &ut", "", nullptr, StandardAction::Cut},
        {-32, -30, "&Kopier", "", nullptr, StandardAction::Copy},
        {-33, -30, "&Lim inn", "", nullptr, StandardAction::Paste},
        {-34, 0, "&Vindu", "Create and Arrange windows", nullptr, None, true},
        {-35, -34, "&Overlappet", "Make all open windows visible", nullptr, StandardAction::Tile},
        {-36, -34, "&Side ved side", "Stack all open windows", nullptr, StandardAction::Cascade},
        {-37, -34, "&Ordne ikoner", "Align all window icons", nullptr, StandardAction::ArrangeIcons},
        {-40, 0, "&Hjelp", "Windows Help", nullptr, None, true},
        {m::Documentation, -40, "&Dokumentasjon..."},
        {m::About, -40, "&Om..."},
        {-50, kToolbar, "Viser oversikt over lagrede rapportdefinisjoner", "", "TBLRAPDEF", None, false, "report1.ico"},
        {0, kToolbar, "-"},
        {-52, kToolbar, "Kontorrapporter", "", "RAPKONTORWIN", None, false, "report1.ico"},
        {-53, kToolbar, "Personalrapporter", "", "RAPPERSONWIN", None, false, "report1.ico"},
        {m::CustomersButton, kToolbar, "Kunderapporter", "", "RAPKUNDEWIN", None, false, "report1.ico"},
        {m::AssignmentsButton, kToolbar, "Oppdragsrapporter", "", "RAPOPPDRAGWIN", None, false, "report1.ico"},
        {-56, kToolbar, "Aktivitetsrapporter", "", "RAPAKTIVITETWIN", None, false, "report1.ico"},
        {-57, kToolbar, "Dokumentrapporter", "", "RAPDOKUMENTWIN", None, false, "report1.ico"},
        {0, kToolbar, "-"},
        {m::Select, kToolbar, "Velg...", "", nullptr, None, false, "report1.ico"},
    };
    return rows;
}

namespace {

class RapFrame {
public:
    RapFrame() : w_("Rapporter Revikon") {}
    void run();

private:
    void build();
    void choose(const RapMenuRow& row);
    rv::ui::Window w_;
    // The control of each row id, for the few controls whose text, tip or action is set after the
    // menu is built.
    std::map<int, rv::ui::Control*> byId_;
    // The way back from a control to its table row, which the event loop needs to know what was
    // chosen.
    std::map<rv::ui::Control*, const RapMenuRow*> rowOf_;
};

// Has to run before anything else uses byId_ or rowOf_, since both are empty until the result of
// buildFrameMenu is moved into them.
void RapFrame::build() {
    w_.applicationFrame();
    w_.setIcon("report1.ico");
    w_.setWallpaper("bakbla.gif", rv::ui::Window::WallpaperMode::Stretched);
    w_.setStatusZones({0, 80, 120, 45});
    rvlookup::FrameMenu<RapMenuRow> menu = rvlookup::buildFrameMenu(w_, rapMenu(), kToolbar);
    byId_ = std::move(menu.byId);
    rowOf_ = std::move(menu.rowOf);
}

// A target decides first, whatever the id. A row with neither a target nor a case below does
// nothing, so a new row without a target also needs a case here.
void RapFrame::choose(const RapMenuRow& row) {
    if (row.target) {
        startOnNewThread(row.target);
        return;
    }
    switch (row.id) {
        case m::PrintSetup: rv::report::printService().choosePrinter(rv::report::Document{}); return;
        case m::Exit: w_.close(); return;
        case m::Documentation: rvlookup::openDocumentation(); return;
        case m::About: RAPOMWIN(); return;
        default: return;
    }
}

// The order matters: build supplies the controls, RAPSTARTWIN fills RAP with the firm's terms, and
// only then can the captions be made from them. RAPSTARTWIN halts the program when its checks
// fail, so the frame does not open without a valid user.
void RapFrame::run() {
    build();
    RAPSTARTWIN();
    w_.open();
    // A term stored with its own hot key ("&Kunder") keeps it; the tips show it without.
    const auto caption = [](const std::string& term) {
        // A term without a hot key gets one on its first letter: "Kunde" becomes "&Kunde...",
        // while "&Kunder" becomes "&Kunder...". An empty term gives "&...".
        return (term.find('&') == std::string::npos ? "&" + term : term) + "...";
    };
    // at() throws when the id is not in the map, so the rows for the ids named here must stay in
    // the table.
    byId_.at(m::Customers)->setText(caption(RAP.BEKUNDE.clip()));
    byId_.at(m::Assignments)->setText(caption(RAP.BEOPPDRAG.clip()));
    byId_.at(m::CustomersButton)->setTip("Rapporter " + rv::shownTerm(RAP.BEKUNDE));
    byId_.at(m::AssignmentsButton)->setTip("Rapporter " + rv::shownTerm(RAP.BEOPPDRAG));
    // "Velg...": the select button of the selection browse whose window is active, on whatever
    // thread it runs (disabled while none offers it).
    rv::ui::recordButton(static_cast<rv::ui::Button&>(*byId_.at(m::Select)), rv::ui::RecordAction::Select);
    rvlookup::applyFrameWallpaper(w_);
    for (const rv::ui::Event& e : w_.events()) {
        if (e.is(EventKind::Accepted) && e.control()) {
            auto it = rowOf_.find(e.control());
            // Cut, Copy, Tile and the other rows with a standard action are left out here. The
            // select button has no standard action and does reach choose, where it falls to the
            // default and does nothing more; its work is bound by recordButton above.
            if (it != rowOf_.end() && it->second->standard == StandardAction::None) choose(*it->second);
        }
    }
}

}  // namespace

// The temporary frame lives until run returns, that is until its event loop has ended.
void RAPMAIN() { RapFrame().run(); }

// Returns when OK is accepted or when the window delivers no more events; the window goes with the
// local variable.
void RAPOMWIN() {
    rv::ui::Window w("Om");
    w.setSize(130, 70);
    w.prompt("Rapporter Revikon").setFont({"", 12, true, false}).setColors(0x000080);
    w.prompt("Versjon 3");
    w.prompt("(17.03.06)");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

// When the name is not found, p is empty and no thread is started.
void startOnNewThread(const char* name) {
    if (rv::Procedure p = rvint::procedureOrTell(name)) rv::ui::startThread(p, name, kStack);
}

}  // namespace rvrap
