/*
 * Builds the application window from one static table of menu rows and turns a chosen item into an
 * action. The menu builder hands back two maps: run() goes from an id to its control to hide, grey
 * or fire an item, and from an accepted control back to its row. choose() then goes by the row's
 * action kind, and by its id only for the special ones. build() must come first, since run() looks
 * items up in the maps it fills, and the items are set after OPPSTARTWIN has returned.
 */
#include "time/frame.h"

#include <map>

#include "core/lookups/frame_look.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "runtime/report/printer.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "time/start.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rv::ui::EventKind;
using rv::ui::StandardAction;
using K = rvframe::ActionKind;

namespace {
constexpr int kStack = 25000;
namespace m = timemenu;
}  // namespace

const std::vector<TimeMenuRow>& timeMenu() {
    // A row names its parent by id, and a parent stands above its children. Settle, for example,
    // has parent -3, which has parent -1, which has parent 0, so it lies two menus below the bar.
    // The table is a const static because the frame keeps pointers to rows in rowOf_.
    static const std::vector<TimeMenuRow> rows{
        {-1, 0, "&Fil", "", {-1, K::Special}, StandardAction::None, true},
        {m::Export, -1, "Overføring fakturagrunnlag...", "", {m::Export, K::Special, "OVERFGRUNNLAGWIN"}},
        {-3, -1, "&Timeuttak", "", {-3, K::Special}, StandardAction::None, true},
        {m::Balances, -3, "Åpningssaldo time&uttak...", "", {m::Balances, K::Thread, "TBLSALDOUTTAK"}},
        {m::Settle, -3, "&Oppgjør timeuttak...", "", {m::Settle, K::Thread, "TBLOPPGJORUTTAK"}},
        {m::Report, -3, "&Rapport timeuttak...", "", {m::Report, K::FrameThread, "RAPTIMEUTTAKWIN"}},
        {m::PrintSetup, -1, "&Skriver oppsett....", "Skriver oppsett", {m::PrintSetup, K::Special}},
        {0, -1, "-", "", {0, K::Special}},
        {m::StartWindow, -1, "StartVindu", "", {m::StartWindow, K::Thread, "TIMEREGWIN"}},
        {m::Exit, -1, "A&vslutt", "Exit this application", {m::Exit, K::Special}},
        {-10, 0, "&Rediger", "", {-10, K::Special}, StandardAction::None, true},
        {-11, -10, "K&lipp", "Klipper ut til utklippstavle", {-11, K::Special}, StandardAction::Cut},
        {-12, -10, "&Kopier", "Kopierer til utklippstavle", {-12, K::Special}, StandardAction::Copy},
        {-13, -10, "&Lim inn", "Limer inn utklippstavlens innhold", {-13, K::Special}, StandardAction::Paste},
        {-14, 0, "&Vindu", "Ordne vinduer", {-14, K::Special}, StandardAction::None, true},
        {-15, -14, "&Side ved side", "Alle vinduer synlige", {-15, K::Special}, StandardAction::Tile},
        {-16, -14, "O&verlappet", "Legger vinduene over hverandre", {-16, K::Special}, StandardAction::Cascade},
        {-17, -14, "&Ordne ikoner", "Align all window icons", {-17, K::Special}, StandardAction::ArrangeIcons},
        {-18, 0, "&Hjelp", "Windows Help", {-18, K::Special}, StandardAction::None, true},
        {m::Documentation, -18, "&Dokumentasjon...", "", {m::Documentation, K::Special}},
        {m::About, -18, "Om...", "", {m::About, K::FrameThread, "OMTIMEWIN"}},
    };
    return rows;
}

namespace {

class TimeFrame {
public:
    TimeFrame() : w_("Revikon Time") {}
    void run();

private:
    void build();
    void choose(const TimeMenuRow& row);
    rv::ui::Window w_;
    // Both maps are empty until build() has run; at() on an id not in byId_ throws
    // std::out_of_range.
    std::map<int, rv::ui::Control*> byId_;
    std::map<rv::ui::Control*, const TimeMenuRow*> rowOf_;
};

void TimeFrame::build() {
    w_.applicationFrame();
    w_.setIcon("time1.ico");
    w_.setWallpaper("bakbla.gif", rv::ui::Window::WallpaperMode::Stretched);
    w_.setStatusZones({0, 80, 120, 45});
    w_.setSize(310, 225);
    rvlookup::FrameMenu<TimeMenuRow> menu = rvlookup::buildFrameMenu(w_, timeMenu());
    byId_ = std::move(menu.byId);
    rowOf_ = std::move(menu.rowOf);
}

void TimeFrame::choose(const TimeMenuRow& row) {
    const rvframe::MenuAction& a = row.action;
    switch (a.kind) {
        case K::FrameThread:
            // Called directly on the frame's thread, so run() takes its next event only after the
            // procedure has returned.
            if (rv::Procedure p = rvint::procedureOrTell(a.target)) p();
            return;
        case K::Thread: startOnNewThread(a.target); return;
        default: break;
    }
    switch (row.id) {
        case m::Export:
            // The export writes to the file this names, so the name is set before the procedure
            // runs. That is why the row is Special although it has a target: as a FrameThread row
            // it would return from the first switch without passing here.
            GLO.BinFil1Navn = GLOP.F.EKSPORTFIL.clip();
            if (rv::Procedure p = rvint::procedureOrTell(a.target)) p();
            return;
        case m::PrintSetup: rv::report::printService().choosePrinter(rv::report::Document{}); return;
        case m::Exit: w_.close(); return;
        case m::Documentation: rvlookup::openDocumentation(); return;
        default: return;
    }
}

void TimeFrame::run() {
    build();
    OPPSTARTWIN();
    w_.open();
    rvlookup::applyFrameWallpaper(w_);
    byId_.at(m::Export)->hide(GLOP.F.REGNSYST != "Nav1");
    byId_.at(m::Balances)->enable(TIME.GLO_TruSaldo == 1);
    byId_.at(m::Settle)->enable(TIME.GLO_TruOppgjor == 1);
    byId_.at(m::Report)->enable(TIME.GLO_TruOppgjor == 1);
    byId_.at(m::StartWindow)->hide();
    // Set before the loop below starts the working window's thread, so the value is there when
    // TIMEREGWIN runs.
    TIME.GLO_FrameThread = rv::ui::thisThread();
    // Opens the working window along the path of a user's choice: the loop receives the event,
    // rowOf_ gives the StartWindow row, and its Thread kind starts TIMEREGWIN. The hidden item
    // must therefore stay in the menu table.
    w_.post(EventKind::Accepted, byId_.at(m::StartWindow));
    for (const rv::ui::Event& e : w_.events()) {
        if (e.is(EventKind::User) && e.number() == kCloseProgram) w_.close();
        else if (e.is(EventKind::Accepted) && e.control()) {
            auto it = rowOf_.find(e.control());
            // Rows with a standard action, such as Cut or Tile, are not passed to choose(), which
            // has no case for them.
            if (it != rowOf_.end() && it->second->standard == StandardAction::None) choose(*it->second);
        }
    }
}

}  // namespace

void TIMEMAIN() { TimeFrame().run(); }

void startOnNewThread(const char* name) {
    if (rv::Procedure p = rvint::procedureOrTell(name)) rv::ui::startThread(p, name, kStack);
}

}  // namespace rvtime
